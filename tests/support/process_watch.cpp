#include "tests/support/process_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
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
  ::testing::AddGlobalTestEnvironment(new LeftoverCheck);  // gtest owns it
}

}  // namespace playdock::testing
