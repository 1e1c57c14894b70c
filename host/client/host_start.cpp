#include "host/client/host_start.h"

#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "host/client/host_launcher.h"
#include "host/contract/host_process.h"
#include "host/contract/web_control.h"
#include "host/contract/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/unique_fd.h"
#include "platform/user_registry.h"

namespace playdock::host {

namespace {

struct SocketPair {
  platform::UniqueFd ours;
  platform::UniqueFd theirs;
};

SocketPair NewSocketPair() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    throw WebControlError(std::system_category().message(errno));
  }
  return {platform::UniqueFd(pair[0]), platform::UniqueFd(pair[1])};
}

}  // namespace

SpawnedHost SpawnHost(std::optional<std::int32_t> spare_watching) {
  const auto registry = platform::UserRegistry::ForCurrentUser();
  const auto server = platform::FindLocalServer(registry, WebControlClass().class_id);
  if (!server) {
    throw WebControlError("Class not registered");
  }

  std::vector<std::string> argv = {*server, "-Embedding"};
  if (spare_watching) {
    argv.emplace_back(kSpareHostArgument);
    argv.push_back(std::to_string(*spare_watching));
  }
  SocketPair sockets = NewSocketPair();
  std::optional<HostProcess> process;
  if (std::optional<platform::ProcessHandle> forked =
          HostLauncher::ForProcess().Launch(argv, sockets.theirs.Get())) {
    process = HostProcess{std::move(*forked), false};
  } else {
    // A launcher that answered too late may have forked a host on that socket all the same: the host
    // started here gets a socket of its own, and the other one ends as its connection closes.
    sockets = NewSocketPair();
    try {
      const auto started = platform::ChildProcess::Spawn(
          {.argv = std::move(argv), .descriptors = {{sockets.theirs.Get(), kClientConnectionDescriptor}}});
      std::optional<platform::ProcessHandle> handle = platform::ProcessHandle::OpenOwnChild(started.Pid());
      if (!handle) {
        throw WebControlError(std::system_category().message(errno));
      }
      process = HostProcess{std::move(*handle), true};
    } catch (const std::system_error& error) {
      throw WebControlError(error.code().message());
    }
  }
  sockets.theirs.Reset();  // the host has its copy

  platform::ScopedError error;
  const platform::GObjectPtr<GSocket> socket(g_socket_new_from_fd(sockets.ours.Get(), error.Out()));
  if (!socket) {
    EndUnusedHost(*process);
    throw WebControlError(error.Text("socket"));
  }
  sockets.ours.Release();  // the socket owns it now
  return {std::move(*process), platform::GObjectPtr<GSocketConnection>(
                                   g_socket_connection_factory_create_connection(socket.get()))};
}

void ReapWhenEnded(const HostProcess& process) {
  if (process.ours_to_reap) {
    g_child_watch_add(
        process.Pid(), [](GPid, gint, gpointer) {}, nullptr);
  }
}

void EndUnusedHost(const HostProcess& process) {
  process.handle.TerminateTree();
  ReapWhenEnded(process);
}

}  // namespace playdock::host
