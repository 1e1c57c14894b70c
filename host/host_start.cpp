#include "host/host_start.h"

#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "host/host_launcher.h"
#include "host/host_role.h"
#include "host/web_control.h"
#include "host/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/unique_fd.h"
#include "platform/user_registry.h"

namespace playdock::host {

SpawnedHost SpawnHost(std::optional<std::int32_t> spare_watching) {
  const auto registry = platform::UserRegistry::ForCurrentUser();
  const auto server = platform::FindLocalServer(registry, WebControlClass().class_id);
  if (!server) {
    throw WebControlError("Class not registered");
  }

  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    throw WebControlError(std::system_category().message(errno));
  }
  platform::UniqueFd ours(pair[0]);
  platform::UniqueFd theirs(pair[1]);
  std::vector<std::string> argv = {*server, "-Embedding"};
  if (spare_watching) {
    argv.emplace_back(kSpareHostArgument);
    argv.push_back(std::to_string(*spare_watching));
  }
  std::optional<HostProcess> process;
  if (const std::optional<pid_t> forked = HostLauncher::ForProcess().Launch(argv, theirs.Get())) {
    process = HostProcess{*forked, false};
  } else {
    try {
      const auto started = platform::ChildProcess::Spawn(
          {.argv = std::move(argv), .descriptors = {{theirs.Get(), kClientConnectionDescriptor}}});
      process = HostProcess{started.Pid(), true};
    } catch (const std::system_error& error) {
      throw WebControlError(error.code().message());
    }
  }
  theirs.Reset();  // the host has its copy

  platform::ScopedError error;
  const platform::GObjectPtr<GSocket> socket(g_socket_new_from_fd(ours.Get(), error.Out()));
  if (!socket) {
    EndUnusedHost(*process);
    throw WebControlError(error.Text("socket"));
  }
  ours.Release();  // the socket owns it now
  return {*process, platform::GObjectPtr<GSocketConnection>(
                        g_socket_connection_factory_create_connection(socket.get()))};
}

void ReapWhenEnded(const HostProcess& process) {
  if (process.ours_to_reap) {
    // The callback is empty because the watch source itself collects the exit status, once the
    // default main context runs.
    g_child_watch_add(
        process.Pid(), [](GPid, gint, gpointer) {}, nullptr);
  }
}

void EndUnusedHost(const HostProcess& process) {
  platform::TerminateProcessTree(process.Pid());
  ReapWhenEnded(process);
}

}  // namespace playdock::host
