#include "host/contract/page_sandbox.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/un.h>

#include <string>
#include <system_error>

#include "platform/private_mounts.h"
#include "platform/processes.h"
#include "platform/unique_fd.h"

namespace playdock::host {
namespace {

// The sandbox reaches the session's buses through sockets that the engine makes in the runtime folder
// (the cache folder where there is none), named as the longest of them is here. A socket's name has room
// for so many bytes only; with a longer one the engine cannot start a page at all, and the process that
// asked for the page ends with it.
bool SandboxSocketsFit() {
  const std::string longest = std::string(g_get_user_runtime_dir()) + "/webkitgtk/a11y-proxy-XXXXXX";
  return longest.size() < sizeof(sockaddr_un::sun_path);
}

// What the engine's launcher needs of bubblewrap, tried once with a program that does nothing: new user,
// process, IPC, network and host-name namespaces over a read-only view of the system. Spawned and waited
// for directly: the launcher must stay a single thread, which GLib's child watch would not leave it.
bool SandboxStarts() {
  gchar* bwrap = g_find_program_in_path("bwrap");
  gchar* proxy = g_find_program_in_path("xdg-dbus-proxy");
  const bool tools = bwrap != nullptr && proxy != nullptr;
  const std::string program = bwrap != nullptr ? bwrap : "";
  g_free(bwrap);
  g_free(proxy);
  // Its complaints, where it cannot start, are for us to read as an exit status, not for the terminal.
  const platform::UniqueFd quiet(open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!tools || !quiet.Valid()) {
    return false;
  }
  try {
    auto probe =
        platform::ChildProcess::Spawn({.argv = {program, "--ro-bind", "/", "/", "--dev", "/dev",
                                                "--unshare-all", "--die-with-parent", "--", "/bin/true"},
                                       .descriptors = {{quiet.Get(), 1}, {quiet.Get(), 2}}});
    return probe.Wait() == 0;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

bool PageSandboxAvailable() {
  static const bool available = SandboxSocketsFit() && SandboxStarts();
  return available;
}

bool HostViewAvailable() { return platform::PrivateMountsAvailable(); }

void SandboxPages(WebKitWebContext* context) {
  if (PageSandboxAvailable()) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
  }
}

}  // namespace playdock::host
