#include "startup/stale_processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <fstream>
#include <random>
#include <thread>

#include "platform/process_handle.h"
#include "platform/processes.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace playdock::startup {
namespace {

std::filesystem::path CopyProgram(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to);
  return to;
}

// A random name per run: the sweep acts on every process of the machine with that name.
std::string UniqueName() {
  std::random_device random;
  return "pdsweep" + std::to_string(getpid()) + "x" + std::to_string(random() % 100000);
}

// A process started from a copy of the look-alike under `path`, with `arguments`.
platform::ChildProcess LookAlike(const std::filesystem::path& path,
                                 const std::vector<std::string>& arguments) {
  if (!std::filesystem::exists(path)) {
    CopyProgram(LOOK_ALIKE, path);
  }
  std::vector<std::string> argv = {path.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return platform::ChildProcess::Spawn({.argv = std::move(argv)});
}

void End(platform::ChildProcess& child) {
  if (!child.TryWait()) {
    platform::TerminateProcess(child.Pid());
    child.Wait();
  }
}

TEST(StaleProcesses, EndsOnlyHostsAndLaunchersLeftBehindBeforeTheCallerWithNoShellAboveThem) {
  testing::TempDir dir;
  const std::string name = UniqueName();
  std::string upper = name;
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Left behind: a host, and a launcher whose file name differs only in case, in another folder.
  auto host = LookAlike(dir / "a" / name, {"-Embedding"});
  auto launcher = LookAlike(dir / "b" / upper, {"-HostLauncher", "   "});
  // Not left behind: a live shell (of another session, say) with its host below it; a shell started
  // with a switch that only looks like a role's; a host of another program.
  auto shell = LookAlike(dir / "c" / name, {"--child", (dir / "a" / name).string()});
  auto look_alike_switch = LookAlike(dir / "a" / name, {"-embedding"});
  auto other_program = LookAlike(dir / "d" / (name + "x"), {"-Embedding"});
  // Named like the program only by its command line, which names nothing.
  auto by_argument = platform::ChildProcess::Spawn({.argv = {name, "-Embedding"}, .program = LOOK_ALIKE});
  ASSERT_TRUE(testing::WaitUntil([&] { return platform::Descendants(shell.Pid()).size() == 1; },
                                 std::chrono::seconds(5)));
  const pid_t shells_host = platform::Descendants(shell.Pid())[0];
  const auto shells_host_handle = platform::ProcessHandle::OpenChildOf(shells_host, shell.Pid());
  ASSERT_TRUE(shells_host_handle);

  // The sweeping process starts, and only then does a younger host (a second shell's, say).
  usleep(50000);  // start times are counted in ticks of 10 ms
  const auto flag = dir / "go";
  testing::CapturedRun probe;
  std::thread sweeping([&] {
    probe = testing::RunAndCapture(
        {CopyProgram(SWEEP_PROBE, dir / "e" / name).string(), "--after", flag.string()});
  });
  usleep(50000);
  auto younger = LookAlike(dir / "a" / name, {"-Embedding"});
  usleep(50000);
  std::ofstream(flag).put('x');
  sweeping.join();
  EXPECT_EQ(probe.exit_code, 0) << "the sweep must not end its caller";
  EXPECT_EQ(probe.output, "2\n");

  EXPECT_EQ(testing::WaitForExit(host, std::chrono::seconds(5)), 128 + 9);
  EXPECT_EQ(testing::WaitForExit(launcher, std::chrono::seconds(5)), 128 + 9);
  EXPECT_FALSE(shell.TryWait()) << "a shell is never ended";
  EXPECT_TRUE(shells_host_handle->Running()) << "a live shell's host was ended";
  EXPECT_FALSE(look_alike_switch.TryWait());
  EXPECT_FALSE(other_program.TryWait());
  EXPECT_FALSE(by_argument.TryWait());
  EXPECT_FALSE(younger.TryWait()) << "a process younger than the sweep was ended";
  shells_host_handle->Signal(SIGKILL);
  for (auto* child : {&shell, &look_alike_switch, &other_program, &by_argument, &younger}) {
    End(*child);
  }
}

TEST(StaleProcesses, ANameNobodyRunsEndsNothing) { EXPECT_EQ(EndStaleProcesses(UniqueName()), 0); }

}  // namespace
}  // namespace playdock::startup
