// The baseline for the host benchmarks: the least a program needs to show a page, a bare web view in a
// window with a fresh profile. Prints "loaded" when the page has loaded, then stays until it is ended.
//   bare_webview URL PROFILE_FOLDER [--size=WIDTHxHEIGHT] [--no-acceleration]
// --size gives the view that size (800x600 without it); --no-acceleration sets the engine as the hosts
// set it, without hardware acceleration.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: bare_webview URL PROFILE_FOLDER [--size=WIDTHxHEIGHT] [--no-acceleration]\n";
    return 2;
  }
  int width = 800;
  int height = 600;
  bool accelerated = true;
  for (int i = 3; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--no-acceleration") {
      accelerated = false;
    } else if (option.rfind("--size=", 0) != 0 || std::sscanf(argv[i] + 7, "%dx%d", &width, &height) != 2) {
      std::cerr << "bare_webview: unknown option " << option << '\n';
      return 2;
    }
  }
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", argv[2],
                                                                   "base-cache-directory", argv[2], nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  if (!accelerated) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) {
                       std::cout << "loaded" << std::endl;
                     }
                   }),
                   nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();
  return 0;
}
