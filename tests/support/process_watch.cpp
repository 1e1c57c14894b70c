#include "tests/support/process_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/contract/host_process.h"
#include "platform/process_handle.h"
#include "platform/processes.h"

namespace playdock::testing {
namespace {

std::vector<std::string> Arguments(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(in, argument, '\0');) {
    arguments.push_back(argument);
  }
  return arguments;
}

std::string CommandLine(pid_t pid) {
  std::string text;
  for (const auto& argument : Arguments(pid)) {
    text += (text.empty() ? "" : " ") + argument;
  }
  return text;
}

// A client's host launcher lives as long as the client, this very process, and ends with it; the hosts
// it started do not. It is ended here as this process's end would end it.
void EndHostLaunchers() {
  for (const platform::ProcessHandle& process : platform::DescendantHandles(getpid())) {
    const auto arguments = Arguments(process.Pid());
    if (arguments.size() >= 2 && arguments[1] == host::kHostLauncherArgument && process.Signal(0)) {
      process.Signal(SIGKILL);
    }
  }
}

std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// What every process this test started was doing when its first assertion failed: its state and where
// each of its threads waits in the kernel. A page that never comes or a window that stops answering
// shows there, and the processes are gone by the time anybody reads the log.
void DescribeProcesses() {
  std::fprintf(stderr, "processes at the first failure:\n");
  for (const pid_t pid : platform::Descendants(getpid())) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    std::string waits;
    std::error_code error;
    for (const auto& thread : std::filesystem::directory_iterator(task, error)) {
      const std::string stat = FirstLine(thread.path() / "stat");
      const auto state = stat.rfind(") ");
      waits += " " + FirstLine(thread.path() / "comm") + ":" +
               (state == std::string::npos ? "?" : stat.substr(state + 2, 1)) + "/" +
               FirstLine(thread.path() / "wchan");
    }
    std::fprintf(stderr, "  %d %s\n   %s\n", pid, CommandLine(pid).substr(0, 120).c_str(), waits.c_str());
    // With PLAYDOCK_TEST_BACKTRACES set, each of this program's own processes is shown in the debugger too.
    if (std::getenv("PLAYDOCK_TEST_BACKTRACES") != nullptr) {
      const auto arguments = Arguments(pid);
      if (!arguments.empty() && std::filesystem::path(arguments[0]).filename() == "playdock") {
        const std::string command = "gdb -batch -nx -p " + std::to_string(pid) +
                                    " -ex 'thread apply all bt 25' 2>/dev/null | grep '^#\\|^Thread' >&2";
        std::fflush(stderr);
        (void)std::system(command.c_str());
      }
    }
  }
}

class FailureSnapshot : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { described_ = false; }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed() && !described_) {
      described_ = true;
      DescribeProcesses();
    }
  }

 private:
  bool described_ = false;
};

class LeftoverCheck : public ::testing::Environment {
 public:
  void TearDown() override {
    // Hosts end by themselves once their client is gone, and engine processes once their host is:
    // give them a moment before anything counts as left behind.
    EndHostLaunchers();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto left = platform::Descendants(getpid());
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      left = platform::Descendants(getpid());
    }
    for (const pid_t pid : left) {
      ADD_FAILURE() << "process " << pid << " (" << CommandLine(pid) << ") outlived the test";
    }
    for (const platform::ProcessHandle& process : platform::DescendantHandles(getpid())) {
      process.Signal(SIGKILL);
    }
  }
};

}  // namespace

void InstallProcessWatch() {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  ::testing::AddGlobalTestEnvironment(new LeftoverCheck);                       // gtest owns it
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailureSnapshot);  // and this
}

}  // namespace playdock::testing
