/*
 * Runs the demo site as a child whose standard output is a pipe, and learns the port from the
 * first line it prints. The constructor returns only once that line has arrived, so address and
 * port are known from then on. The destructor ends the child unless Terminate has already been
 * called.
 */
#include "tests/support/demo_site_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/program.h"

namespace playdock::testing {

platform::ChildProcess DemoSiteProcess::Start(const std::filesystem::path& app_folder, int& read_end) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> argv = {BuiltProgram("playdock-demo-site").string(), "--port", "0"};
  if (!app_folder.empty()) {
    argv.push_back("--app");
    argv.push_back(app_folder.string());
  }
  auto child = platform::ChildProcess::Spawn({.argv = argv, .descriptors = {{pipe_fds[1], 1}}});
  // With the parent's write end closed, the constructor's read sees end of file if the child dies
  // early.
  close(pipe_fds[1]);
  read_end = pipe_fds[0];
  return child;
}

DemoSiteProcess::DemoSiteProcess(const std::filesystem::path& app_folder)
    : process_(Start(app_folder, read_end_)) {
  std::string line;
  pollfd poll_fd{read_end_, POLLIN, 0};
  // The line may arrive in pieces; each wait for more is limited to ten seconds.
  while (line.find('\n') == std::string::npos && poll(&poll_fd, 1, 10000) > 0) {
    char buffer[256];
    const ssize_t n = read(read_end_, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    line.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string prefix = "listening on http://127.0.0.1:";
  if (line.rfind(prefix, 0) != 0 || line.find("/\n") == std::string::npos) {
    Stop(process_);
    throw std::runtime_error("the demo site did not start: " + line);
  }
  // stoi stops at the slash, so "40123/" gives 40123.
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
  base_ = "http://127.0.0.1:" + std::to_string(port_);
}

int DemoSiteProcess::Terminate() {
  // Set first so that the destructor does not signal the process again.
  ended_ = true;
  kill(process_.Pid(), SIGTERM);
  const auto code = WaitForExit(process_, std::chrono::seconds(10));
  if (!code) {
    Stop(process_);
    return -1;
  }
  return *code;
}

DemoSiteProcess::~DemoSiteProcess() {
  if (!ended_) {
    Terminate();
  }
  close(read_end_);
}

}  // namespace playdock::testing
