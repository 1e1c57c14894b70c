// The baseline for the host benchmark: the least a program needs to show a page, a bare web view in a
// window with a fresh profile. Prints "loaded" when the page has loaded, then stays until it is ended.
//   bare_webview URL PROFILE_FOLDER
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bare_webview URL PROFILE_FOLDER\n";
    return 2;
  }
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", argv[2],
                                                                   "base-cache-directory", argv[2], nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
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
