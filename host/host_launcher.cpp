#include "host/host_launcher.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "host/allocator_thread.h"
#include "host/host_role.h"
#include "host/host_traffic.h"
#include "host/page_sandbox.h"

extern char** environ;

namespace playdock::host {
namespace {

constexpr int kMaxFailures = 3;
// The first answer also waits for the launcher's own start.
constexpr int kAnswerLimitMs = 5000;
// A request holds the working folder, the command line and the environment.
constexpr std::size_t kLargestRequest = 256 * 1024;
// Room in the launcher's command line for a forked host's own: the program's path, "-Embedding", and
// at most "-Spare" with a window handle.
constexpr std::size_t kCommandLineRoom = 64;

// One message over the launcher's socket, with room for one descriptor passed beside it.
struct DescriptorMessage {
  DescriptorMessage(void* bytes, std::size_t size) : data{bytes, size} {
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
  }
  DescriptorMessage(const DescriptorMessage&) = delete;
  DescriptorMessage& operator=(const DescriptorMessage&) = delete;

  iovec data;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr header{};
};

// "working folder", "argument count", the arguments, then "NAME=value" entries, each ended by a zero byte.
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

// --- the launcher's side ---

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
  if (pidfd >= 0) {
    cmsghdr* header = CMSG_FIRSTHDR(&message.header);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &pidfd, sizeof pidfd);
  } else {
    message.header.msg_control = nullptr;
    message.header.msg_controllen = 0;
  }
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
  if (parked) {
    ResumeAllocatorThread();
  }
  // Where the client's folder has gone meanwhile, the host stays in the launcher's: it finds its own files
  // through its own path.
  [[maybe_unused]] const int moved = chdir(request.folder.c_str());
  clearenv();
  for (auto& entry : request.environment) {
    putenv(entry.data());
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
  std::vector<char> buffer(kLargestRequest);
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
    int connection = -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&message.header);
    if (header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len == CMSG_LEN(sizeof(int))) {
      std::memcpy(&connection, CMSG_DATA(header), sizeof connection);
    }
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
  if (request.size() > kLargestRequest) {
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
  platform::UniqueFd pidfd;
  const cmsghdr* header = got > 0 ? CMSG_FIRSTHDR(&message.header) : nullptr;
  if (header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
      header->cmsg_len == CMSG_LEN(sizeof(int))) {
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    pidfd.Reset(fd);
  }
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
  cmsghdr* header = CMSG_FIRSTHDR(&message.header);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &connection, sizeof connection);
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
