#include "host/client/host_launcher.h"

#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "host/contract/host_process.h"
#include "host/contract/host_traffic.h"

extern char** environ;

namespace playdock::host {
namespace {

constexpr int kMaxFailures = 3;
// The first answer also waits for the launcher's own start.
constexpr int kAnswerLimitMs = 5000;
// Room in the launcher's command line for a forked host's own: the program's path, "-Embedding", and
// at most "-Spare" with a window handle.
constexpr std::size_t kCommandLineRoom = 64;

// A request as host_process.h describes it, with this process's folder and environment.
std::string Request(const std::vector<std::string>& argv) {
  std::string request;
  const auto add = [&request](std::string_view text) {
    request.append(text);
    request.push_back('\0');
  };
  char* folder = getcwd(nullptr, 0);
  add(folder != nullptr ? folder : "/");
  std::free(folder);
  add(std::to_string(argv.size()));
  for (const auto& argument : argv) {
    add(argument);
  }
  for (char** entry = environ; *entry != nullptr; ++entry) {
    add(*entry);
  }
  return request;
}

}  // namespace

HostLauncher& HostLauncher::ForProcess() {
  static HostLauncher* const launcher = new HostLauncher();
  return *launcher;
}

bool HostLauncher::Start(const std::string& program) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    return false;
  }
  platform::UniqueFd ours(pair[0]);
  const platform::UniqueFd theirs(pair[1]);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!std::string_view(*entry).starts_with("LD_BIND_NOW=")) {
      environment.emplace_back(*entry);
    }
  }
  // Every symbol is bound once, in the launcher, and no forked host binds one lazily again. The hosts
  // themselves get the client's environment, without this.
  environment.emplace_back("LD_BIND_NOW=1");
  try {
    process_.emplace(platform::ChildProcess::Spawn(
        {.argv = {program, kHostLauncherArgument, std::string(kCommandLineRoom, ' ')},
         .descriptors = {{theirs.Get(), kLauncherDescriptor}},
         .environment = std::move(environment)}));
  } catch (const std::system_error&) {
    return false;
  }
  socket_ = std::move(ours);
  program_ = program;
  return true;
}

std::optional<platform::ProcessHandle> HostLauncher::Launch(const std::vector<std::string>& argv,
                                                            int connection) {
  if (argv.empty()) {
    return std::nullopt;
  }
  if (process_ && program_ != argv.front()) {
    End();  // hosts are registered as another program now
  }
  std::string request = Request(argv);
  if (request.size() > kLargestLauncherRequest) {
    return std::nullopt;
  }
  // A launcher that has died since the last host is found out by the request, and replaced at once.
  bool sent = false;
  while (!sent && failures_ < kMaxFailures) {
    if (!process_ && !Start(argv.front())) {
      Failed();
      continue;
    }
    sent = Send(request, connection);
    if (!sent) {
      Failed();
    }
  }
  if (!sent) {
    return std::nullopt;
  }
  // The launcher answers at once unless it is starting or stuck: the wait is served like a host's start.
  bool answered = false;
  GSource* watch =
      g_unix_fd_source_new(socket_.Get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
  GUnixFDSourceFunc on_answer = [](gint, GIOCondition, gpointer data) -> gboolean {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
  };
  g_source_set_callback(watch, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(on_answer)),
                        &answered, nullptr);
  g_source_attach(watch, HostTrafficContext());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerLimitMs);
  ServeHostTraffic([&] { return answered || std::chrono::steady_clock::now() >= deadline; }, WaitKind::kLong);
  g_source_destroy(watch);
  g_source_unref(watch);
  pollfd answer_ready{socket_.Get(), POLLIN, 0};
  const int ready = poll(&answer_ready, 1, 0);
  std::int32_t answer = 0;
  DescriptorMessage message(&answer, sizeof answer);
  const ssize_t got = ready == 1 ? recvmsg(socket_.Get(), &message.header, MSG_CMSG_CLOEXEC) : -1;
  platform::UniqueFd pidfd(got > 0 ? message.Passed() : -1);
  if (got != static_cast<ssize_t>(sizeof answer)) {
    Failed();
    return std::nullopt;
  }
  if (answer <= 0 || !pidfd.Valid()) {
    return std::nullopt;  // not this one: the launcher cannot fork safely yet
  }
  failures_ = 0;
  return platform::ProcessHandle(static_cast<pid_t>(answer), std::move(pidfd));
}

bool HostLauncher::Send(std::string& request, int connection) {
  DescriptorMessage message(request.data(), request.size());
  message.Pass(connection);
  return sendmsg(socket_.Get(), &message.header, MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
}

void HostLauncher::Failed() {
  End();
  ++failures_;
}

void HostLauncher::End() {
  socket_.Reset();  // the launcher reads the end of its socket and ends
  if (process_) {
    // One that no longer reads its socket ends all the same; the hosts it forked go on.
    platform::TerminateProcess(process_->Pid());
    g_child_watch_add(
        process_->Pid(), [](GPid, gint, gpointer) {}, nullptr);
    process_.reset();
  }
  program_.clear();
}

}  // namespace playdock::host
