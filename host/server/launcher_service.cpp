#include "host/server/launcher_service.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/contract/host_process.h"
#include "host/contract/page_sandbox.h"
#include "host/server/allocator_thread.h"
#include "host/server/host_confinement.h"
#include "platform/process_handle.h"

namespace playdock::host {
namespace {

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Threads:")) {
      return std::atoi(line.c_str() + 8);
    }
  }
  return -1;
}

void Answer(std::int32_t value, int pidfd = -1) {
  DescriptorMessage message(&value, sizeof value);
  message.Pass(pidfd);
  sendmsg(kLauncherDescriptor, &message.header, MSG_NOSIGNAL);
}

struct HostRequest {
  std::string folder;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
};

std::optional<HostRequest> ParseRequest(std::string_view text) {
  std::vector<std::string> fields;
  while (!text.empty()) {
    const auto end = text.find('\0');
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    fields.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  std::size_t count = 0;
  if (fields.size() < 2 ||
      std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), count).ec != std::errc() ||
      count == 0 || count > fields.size() - 2) {
    return std::nullopt;
  }
  HostRequest request;
  request.folder = fields[0];
  request.argv.assign(fields.begin() + 2, fields.begin() + 2 + static_cast<std::ptrdiff_t>(count));
  request.environment.assign(fields.begin() + 2 + static_cast<std::ptrdiff_t>(count), fields.end());
  return request;
}

// Where the launcher's command line was, the host's own: tools (and people) see the host it is.
void ShowCommandLine(int argc, char** argv, const std::vector<std::string>& shown) {
  char* const begin = argv[0];
  char* const end = argv[argc - 1] + std::strlen(argv[argc - 1]);  // its zero byte stays the last
  std::memset(begin, 0, static_cast<std::size_t>(end - begin));
  char* at = begin;
  for (const auto& argument : shown) {
    if (at + argument.size() >= end) {
      break;
    }
    std::memcpy(at, argument.c_str(), argument.size() + 1);
    at += argument.size() + 1;
  }
}

[[noreturn]] void BecomeHost(int argc, char** argv, HostRequest& request, int connection, int held,
                             bool parked, int (*run_program)(int, char**)) {
  close(kLauncherDescriptor);
  // Held until the launcher has a handle on this process: ending before that, the process would be
  // reaped at once and its number could name another process by the time the handle is opened.
  char go = 0;
  while (read(held, &go, 1) < 0 && errno == EINTR) {
  }
  close(held);
  signal(SIGCHLD, SIG_DFL);  // the host waits for its engine's processes itself
  if (dup2(connection, kClientConnectionDescriptor) < 0) {
    std::_Exit(1);
  }
  close(connection);
  // Where the client's folder has gone meanwhile, the host stays in the launcher's: it finds its own files
  // through its own path.
  [[maybe_unused]] const int moved = chdir(request.folder.c_str());
  clearenv();
  for (auto& entry : request.environment) {
    putenv(entry.data());
  }
  // While this is the process's only thread, and with the client's folders in the environment.
  ConfineHostAtStart();
  if (parked) {
    ResumeAllocatorThread();
  }
  ShowCommandLine(argc, argv, request.argv);
  std::vector<char*> host_argv;
  for (auto& argument : request.argv) {
    host_argv.push_back(argument.data());
  }
  host_argv.push_back(nullptr);
  std::_Exit(run_program(static_cast<int>(request.argv.size()), host_argv.data()));
}

}  // namespace

bool IsHostLauncherCall(int argc, char** argv) {
  return argc >= 2 && std::string_view(argv[1]) == kHostLauncherArgument;
}

void RunHostLauncher(int argc, char** argv, int (*run_program)(int, char**)) {
  // A fork keeps only the forking thread, and with it any lock another thread held at that moment. The
  // engine's allocator thread is parked while the launcher waits, and each forked host lets it run again.
  // Where it cannot be parked, the launcher forks only once that thread has ended by itself.
  const bool parked = ParkAllocatorThread();
  for (int waited_ms = 0; parked && ThreadCount() > 1 && waited_ms < 1000; ++waited_ms) {
    usleep(1000);  // the parked thread is on its way out
  }
  // Found out once here, while this process can still wait for a child of its own: every forked host
  // inherits the answer instead of trying the sandbox again.
  PageSandboxAvailable();
  signal(SIGCHLD, SIG_IGN);  // forked hosts are reaped by the kernel
  std::vector<char> buffer(kLargestLauncherRequest);
  for (;;) {
    DescriptorMessage message(buffer.data(), buffer.size());
    const ssize_t got = recvmsg(kLauncherDescriptor, &message.header, MSG_CMSG_CLOEXEC);
    if (got == 0) {
      std::_Exit(0);  // the client has gone
    }
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      std::_Exit(1);
    }
    const int connection = message.Passed();
    std::optional<HostRequest> request;
    if ((message.header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0) {
      request = ParseRequest(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    if (connection < 0 || !request) {
      if (connection >= 0) {
        close(connection);
      }
      Answer(-EINVAL);
      continue;
    }
    if (ThreadCount() != 1) {
      close(connection);
      Answer(-EAGAIN);  // the client starts this host itself
      continue;
    }
    int hold[2];
    if (pipe2(hold, O_CLOEXEC) != 0) {
      const int error = errno;
      close(connection);
      Answer(-error);
      continue;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(hold[1]);
      BecomeHost(argc, argv, *request, connection, hold[0], parked, run_program);
    }
    int error = errno;
    close(hold[0]);
    close(connection);
    const int pidfd = pid > 0 ? platform::OpenPidfd(pid) : -1;
    if (pid > 0 && pidfd < 0) {
      error = errno;
      kill(pid, SIGKILL);  // still held: the number is its own
    }
    close(hold[1]);
    Answer(pidfd >= 0 ? pid : -error, pidfd);
    if (pidfd >= 0) {
      close(pidfd);
    }
  }
}

}  // namespace playdock::host
