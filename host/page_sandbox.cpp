#include "host/page_sandbox.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace playdock::host {
namespace {

// What the engine's launcher needs of bubblewrap, tried once with a program that does nothing: new user,
// process, IPC, network and host-name namespaces over a read-only view of the system. Spawned and waited
// for by hand: the launcher must stay a single thread, which GLib's child watch would not leave it.
bool SandboxStarts() {
  gchar* bwrap = g_find_program_in_path("bwrap");
  gchar* proxy = g_find_program_in_path("xdg-dbus-proxy");
  const bool tools = bwrap != nullptr && proxy != nullptr;
  std::string program = bwrap != nullptr ? bwrap : "";
  g_free(bwrap);
  g_free(proxy);
  if (!tools) {
    return false;
  }
  std::vector<std::string> words = {program,         "--ro-bind",         "/",  "/",        "--dev", "/dev",
                                    "--unshare-all", "--die-with-parent", "--", "/bin/true"};
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its complaints, where it cannot start, are for us to read as an exit status, not for the terminal.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool PageSandboxAvailable() {
  static const bool available = SandboxStarts();
  return available;
}

void SandboxPages(WebKitWebContext* context, const std::optional<std::filesystem::path>& granted) {
  if (!PageSandboxAvailable()) {
    return;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (granted) {
    webkit_web_context_add_path_to_sandbox(context, granted->c_str(), FALSE);
  }
}

}  // namespace playdock::host
