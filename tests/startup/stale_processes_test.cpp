#include "startup/stale_processes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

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

TEST(StaleProcesses, EndsLookAlikesWhateverTheirCaseOrFolderButNotItselfOrOthers) {
  testing::TempDir dir;
  const std::string name = UniqueName();
  std::string upper = name;
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  auto same =
      platform::ChildProcess::Spawn({.argv = {CopyProgram("/bin/sleep", dir / "a" / name).string(), "30"}});
  auto other_case =
      platform::ChildProcess::Spawn({.argv = {CopyProgram("/bin/sleep", dir / "b" / upper).string(), "30"}});
  auto different = platform::ChildProcess::Spawn(
      {.argv = {CopyProgram("/bin/sleep", dir / "c" / (name + "x")).string(), "30"}});
  // Named like the probe only by its command line, which the sweep must not look at.
  auto by_argument = platform::ChildProcess::Spawn({.argv = {name, "30"}, .program = "/bin/sleep"});

  const auto probe_path = CopyProgram(SWEEP_PROBE, dir / "d" / name);
  const auto probe = testing::RunAndCapture({probe_path.string()});
  EXPECT_EQ(probe.exit_code, 0) << "the sweep must not end its caller";
  EXPECT_EQ(probe.output, "2\n");

  EXPECT_EQ(testing::WaitForExit(same, std::chrono::seconds(5)), 128 + 9);
  EXPECT_EQ(testing::WaitForExit(other_case, std::chrono::seconds(5)), 128 + 9);
  EXPECT_FALSE(different.TryWait());
  EXPECT_FALSE(by_argument.TryWait());
  testing::Stop(different);
  testing::Stop(by_argument);
}

TEST(StaleProcesses, ANameNobodyRunsEndsNothing) { EXPECT_EQ(EndStaleProcesses(UniqueName()), 0); }

}  // namespace
}  // namespace playdock::startup
