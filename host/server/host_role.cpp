#include "host/server/host_role.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "host/contract/dbus_binding.h"
#include "host/server/browser_engine.h"
#include "host/server/frm_client.h"
#include "host/server/host_confinement.h"
#include "host/server/t_web_control.h"
#include "platform/display_setup.h"
#include "platform/glib_ptr.h"
#include "platform/x11_windows.h"

namespace playdock::host {
namespace {

// The connection to the client that started this host, over the socket it handed down. Only a peer
// of the same user is accepted.
GDBusConnection* ConnectToClient() {
  platform::ScopedError error;
  const platform::GObjectPtr<GSocket> socket(g_socket_new_from_fd(kClientConnectionDescriptor, error.Out()));
  if (!socket) {
    std::cerr << "playdock: " << error.Text("no socket") << '\n';
    return nullptr;
  }
  const platform::GObjectPtr<GSocketConnection> stream(
      g_socket_connection_factory_create_connection(socket.get()));
  const std::unique_ptr<gchar, decltype(&g_free)> guid(g_dbus_generate_guid(), g_free);
  GDBusConnection* connection = g_dbus_connection_new_sync(
      G_IO_STREAM(stream.get()), guid.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_SERVER |
                                        G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_REQUIRE_SAME_USER |
                                        G_DBUS_CONNECTION_FLAGS_DELAY_MESSAGE_PROCESSING),
      nullptr, nullptr, error.Out());
  if (connection == nullptr) {
    std::cerr << "playdock: " << error.Text("cannot connect") << '\n';
  }
  return connection;
}

// The shell window's handle as its decimal text; 0 (nothing announced) when it is not one.
std::int32_t AnnouncedWindow(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

int RunHostRole(int argc, char** argv) {
  // A host serves exactly the one client that started it, over the socket it inherits. Started any
  // other way there is nobody to serve, so it ends at once instead of lingering invisibly.
  struct stat info {};
  if (fstat(kClientConnectionDescriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) {
    std::cerr << "playdock: -Embedding starts a browser host for the shell; no client connection was given\n";
    return 1;
  }
  // The engine starts processes of its own; they must not keep the client's connection open, or the
  // client would not notice this host's end.
  fcntl(kClientConnectionDescriptor, F_SETFD, FD_CLOEXEC);
  // A forked host took its view already; one started on its own takes it here where it still can.
  ConfineHostAtStart();
  platform::KeepEglDriversOut();
  // Tabs are X11 windows of the shell; the host's plugs live in them.
  gdk_set_allowed_backends("x11");
  bool display_open = false;
  {
    const platform::DisplayWithoutGl without_gl;
    display_open = gtk_init_check(&argc, &argv) != FALSE;
  }
  if (!display_open) {
    std::cerr << "playdock: cannot open the display\n";
    return 1;
  }
  platform::ToleratePeerWindowErrors();  // a closed tab takes its window with it
  GDBusConnection* connection = ConnectToClient();
  if (connection == nullptr) {
    return 1;
  }
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  // The client closing the connection is the release of the object: the host ends with it at once,
  // even from inside a wait for a page that no longer answers.
  g_signal_connect(connection, "closed", G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer) {
                     BrowserEngine::BeforeExit();
                     std::_Exit(0);
                   }),
                   nullptr);

  TFrmClient form(StoredServerhandle, [] {
    BrowserEngine::BeforeExit();
    std::_Exit(0);
  });
  EventsProxy events(connection);
  TWebControl object(&events,
                     [&form](const std::string& message) { form.ApplicationEvents1Exception(message); });
  WebControlServer server(connection, object);
  char** const spare = std::find(argv, argv + argc, std::string_view(kSpareHostArgument));
  if (spare != argv + argc) {
    // Announced at the start, as the client announces it to other hosts right after connecting.
    object.Serverhandle(spare + 1 != argv + argc ? AnnouncedWindow(spare[1]) : 0);
  }
  g_dbus_connection_start_message_processing(connection);
  if (spare != argv + argc) {
    // Behind anything the client asks meanwhile.
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer) {
          BrowserEngine::WarmUp();
          return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
  }
  gtk_main();
  // Browsers still registered go with the process.
  std::_Exit(0);
}

}  // namespace playdock::host
