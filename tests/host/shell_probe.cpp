// A minimal shell for the watchdog test: a main window of the shell's class and caption, two tabs,
// each with a host of its own; prints the hosts' process ids, then runs until it is killed.
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <iostream>
#include <memory>

#include "host/client/web_control_client.h"
#include "host/contract/shell_window.h"

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(&argc, &argv) == FALSE) {
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), playdock::host::kShellWindowCaption);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(GTK_WINDOW(window), playdock::host::kShellWindowClass,
                         playdock::host::kShellWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  GtkWidget* sockets[2];
  for (auto& socket : sockets) {
    socket = gtk_socket_new();
    gtk_widget_set_size_request(socket, 300, 200);
    gtk_box_pack_start(GTK_BOX(box), socket, FALSE, FALSE, 0);
  }
  gtk_widget_show_all(window);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  const auto main_window = static_cast<std::int32_t>(gdk_x11_window_get_xid(gtk_widget_get_window(window)));
  std::unique_ptr<playdock::host::WebControlClient> clients[2];
  for (int i = 0; i < 2; ++i) {
    clients[i] = std::make_unique<playdock::host::WebControlClient>();
    clients[i]->Connect();
    clients[i]->Serverhandle(main_window);
    const auto tab = static_cast<std::int32_t>(gtk_socket_get_id(GTK_SOCKET(sockets[i])));
    clients[i]->CreateWeb(tab);
    clients[i]->Navigate(tab, "about:blank", "");
  }
  std::cout << clients[0]->HostPid() << ' ' << clients[1]->HostPid() << std::endl;
  gtk_main();
  return 0;
}
