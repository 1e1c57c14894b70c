// The demo site: a stand-in for the maker's web servers on this machine.
//   playdock-demo-site [--port N] [--app DIR]   serve; prints "listening on http://127.0.0.1:PORT/"
//   playdock-demo-site --print-key              print the public key its manifests are signed with
#include <glib-unix.h>
#include <glib.h>

#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

#include "demo/demo_site.h"
#include "demo/signer.h"
#include "platform/paths.h"

namespace {

int Usage() {
  std::cerr << "usage: playdock-demo-site [--port N] [--app DIR] | --print-key\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using playdock::demo::DemoSiteOptions;
  DemoSiteOptions options;
  options.app_folder = playdock::platform::ProgramFolder();
  options.version = PLAYDOCK_VERSION;
  // Set before the arguments are read, because --print-key uses it from inside the loop.
  options.signing_seed_hex = playdock::demo::DemoSigningSeed();

  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Answers at once: arguments after it are not looked at, while a bad one before it has already
    // ended in the usage text.
    if (argument == "--print-key") {
      try {
        std::cout << playdock::demo::Ed25519Signer(options.signing_seed_hex).PublicKeyHex() << std::endl;
        return 0;
      } catch (const std::exception& error) {
        std::cerr << "playdock-demo-site: " << error.what() << '\n';
        return 1;
      }
    } else if (argument == "--port" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      unsigned port = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      // The whole value has to be a number: "80x" stops before its end, and "-1" or an empty text
      // is an error. The range is checked before the cast below, which would turn 70000 into 4464.
      if (error != std::errc() || end != value.data() + value.size() || port > 65535) {
        return Usage();
      }
      options.port = static_cast<std::uint16_t>(port);
    } else if (argument == "--app" && i + 1 < argc) {
      options.app_folder = argv[++i];
    } else {
      return Usage();
    }
  }

  try {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    playdock::demo::DemoSite site(options);
    // GLib calls this from the main loop and not inside the signal handler, so it may use ordinary
    // GLib functions.
    auto quit = [](gpointer data) -> gboolean {
      g_main_loop_quit(static_cast<GMainLoop*>(data));
      return G_SOURCE_REMOVE;
    };
    g_unix_signal_add(SIGTERM, quit, loop);
    g_unix_signal_add(SIGINT, quit, loop);
    // std::endl flushes, so a program reading this output through a pipe sees the address before
    // the loop blocks.
    std::cout << "listening on " << site.BaseAddress() << "/" << std::endl;
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
  } catch (const std::exception& error) {
    std::cerr << "playdock-demo-site: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
