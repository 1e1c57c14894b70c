#include "platform/processes.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <system_error>

#include "platform/process_handle.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

// The environment given holds MARK alone, and the script manages with it because pwd and echo are
// built into the shell. Wait comes before the files are read, since only the shell's end shows
// that both are written.
TEST(ChildProcess, RunsInTheGivenFolderWithTheGivenEnvironmentAndReportsItsExitCode) {
  testing::TempDir dir;
  auto child = ChildProcess::Spawn({.argv = {"/bin/sh", "-c", "pwd > where; echo \"$MARK\" > mark; exit 7"},
                                    .working_directory = dir.Path(),
                                    .environment = std::vector<std::string>{"MARK=über 'x'"}});
  EXPECT_EQ(child.Wait(), 7);
  EXPECT_EQ(testing::ReadFile(dir / "where"), dir.Path().string() + "\n");
  EXPECT_EQ(testing::ReadFile(dir / "mark"), "über 'x'\n");
}

TEST(ChildProcess, GetsOnlyTheDescriptorsItIsGiven) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);  // deliberately inheritable
  testing::TempDir dir;
  // The pair {pair[1], 3} makes the parent's socket end appear as descriptor 3 in the child. Under
  // its original numbers neither end may show up, or the listing would have further lines.
  auto child = ChildProcess::Spawn({.argv = {"/bin/sh", "-c", "ls /proc/self/fd > fds; echo hi >&3"},
                                    .working_directory = dir.Path(),
                                    .descriptors = {{pair[1], 3}}});
  EXPECT_EQ(child.Wait(), 0);
  char buffer[8] = {};
  // "hi" and its newline are three bytes; the zeroed buffer supplies the end of the string for the
  // comparison.
  EXPECT_EQ(read(pair[0], buffer, 3), 3);
  EXPECT_STREQ(buffer, "hi\n");
  // 0, 1, 2, 3 and the descriptor that ls opens for the folder listing itself.
  EXPECT_EQ(testing::ReadFile(dir / "fds"), "0\n1\n2\n3\n4\n");
  close(pair[0]);
  close(pair[1]);
}

TEST(ChildProcess, AMissingProgramRaisesTheSystemText) {
  try {
    // The failure to start the program has to reach the caller as an exception from Spawn itself,
    // not as an exit code found later by Wait.
    ChildProcess::Spawn({.argv = {"/nonexistent/uplift", "1.0.0.0"}});
    FAIL() << "no error";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
    EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
  }
}

TEST(ChildProcess, KilledChildReportsTheSignal) {
  auto child = ChildProcess::Spawn({.argv = {"/bin/sleep", "30"}});
  EXPECT_FALSE(child.TryWait());
  EXPECT_TRUE(TerminateProcess(child.Pid()));
  // An end by signal is reported as 128 plus its number, as shells do: SIGKILL is 9, so 137. Wait
  // has also reaped the child, which is why the next attempt to terminate it finds no process.
  EXPECT_EQ(child.Wait(), 128 + 9);
  EXPECT_FALSE(TerminateProcess(child.Pid()));
}

// A stopped process still runs; one that has ended is not running even before it is reaped.
TEST(ProcessState, FollowsAChildThroughStopEndAndReaping) {
  auto child = ChildProcess::Spawn({.argv = {"/bin/sleep", "30"}});
  const pid_t pid = child.Pid();
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  // A signal takes effect some time after kill returns, so the state is polled instead of read
  // once.
  const auto stopped = [&] { return ProcessState(pid) == 'T'; };
  EXPECT_TRUE(testing::WaitUntil(stopped, std::chrono::seconds(5))) << ProcessState(pid).value_or('?');
  EXPECT_TRUE(IsRunning(pid));
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // The killed child stays in the process table as a zombie, state Z, until its parent collects
  // it; Wait below does that, and then there is no state left to read.
  EXPECT_TRUE(testing::WaitUntil([&] { return ProcessState(pid) == 'Z'; }, std::chrono::seconds(5)));
  EXPECT_FALSE(IsRunning(pid));
  child.Wait();
  EXPECT_FALSE(ProcessState(pid).has_value());
  EXPECT_FALSE(ProcessState(0).has_value());
}

TEST(ProcessSnapshot, FindsARunningProgramByItsFileName) {
  auto child = ChildProcess::Spawn({.argv = {"/bin/sleep", "30"}});
  const auto snapshot = SnapshotProcesses();
  const auto found =
      std::find_if(snapshot.begin(), snapshot.end(), [&](const auto& e) { return e.pid == child.Pid(); });
  ASSERT_NE(found, snapshot.end());
  // The snapshot gives the bare file name, although the program was started by its full path.
  EXPECT_EQ(found->executable_name, "sleep");
  testing::Stop(child);
}

}  // namespace
}  // namespace playdock::platform

namespace playdock::platform {
namespace {

TEST(ChildProcess, AGroupLeaderAndWhatItStartsLaterAreEndedTogetherEvenAfterItsParentWentAway) {
  // The shape that let a shell's updater outlive a test: the child starts a grandchild a moment after
  // it was looked at, and the grandchild's parent is gone by the time the group is ended.
  testing::ProgramUser user;
  testing::TempDir folder;
  // The outer shell replaces itself with sleep and never waits for the subshell, which stays its
  // child. The subshell in turn becomes a sleep after 0.3 seconds, keeping its number.
  auto child = testing::StartProgram(user, "/bin/sh", {"-c", "(sleep 0.3; exec sleep 60) & exec sleep 60"},
                                     folder.Path());
  EXPECT_EQ(getpgid(child.Pid()), child.Pid());
  ASSERT_TRUE(
      testing::WaitUntil([&] { return Descendants(child.Pid()).size() == 1; }, std::chrono::seconds(5)));
  const pid_t subshell = Descendants(child.Pid())[0];
  // A shell running a script has no job control, so the subshell stays in its parent's group, and
  // a signal to the group reaches both.
  EXPECT_EQ(getpgid(subshell), child.Pid());
  testing::StopWithChildren(child);
  EXPECT_EQ(child.TryWait(), 128 + 9);
  // Signal 0 delivers nothing and only asks whether the target exists; the negative number
  // addresses the whole group.
  EXPECT_NE(kill(-child.Pid(), 0), 0) << "something of the group is still there";
  // This looks at everything below the test process, so a child left running by an earlier test in
  // the same process would fail here too.
  EXPECT_TRUE(Descendants(getpid()).empty());
}

}  // namespace
}  // namespace playdock::platform

namespace playdock::platform {
namespace {

TEST(ProcessHandle, ASignalThroughAHandleNeverReachesALaterProcessWithTheSameNumber) {
  auto first = ChildProcess::Spawn({.argv = {"/bin/sleep", "60"}});
  const auto handle = ProcessHandle::OpenOwnChild(first.Pid());
  ASSERT_TRUE(handle);
  EXPECT_TRUE(handle->Running());
  ASSERT_TRUE(handle->Signal(SIGKILL));
  EXPECT_EQ(first.Wait(), 128 + SIGKILL);  // reaped: the number is free for anyone now
  EXPECT_FALSE(handle->Running());

  // Gives an unrelated process the number just freed, the situation the handle must withstand.
  // Without the right to choose the number this cannot be arranged, and the rest is skipped.
  auto later = testing::StartWithNumber(first.Pid(), {"/bin/sleep", "60"});
  if (!later) {
    GTEST_SKIP() << "the next process number cannot be chosen here (not root)";
  }
  // The number is alive again, but the handle still stands for the process that ended, so both
  // calls must refuse.
  EXPECT_FALSE(handle->Signal(SIGKILL));
  EXPECT_FALSE(handle->TerminateTree());
  EXPECT_TRUE(IsRunning(later->Pid())) << "a signal for an ended process reached the later one";
  EXPECT_FALSE(ProcessHandle::OpenChildOf(later->Pid(), getppid())) << "it is our child, not our parent's";
  EXPECT_TRUE(ProcessHandle::OpenChildOf(later->Pid(), getpid()));
  TerminateProcess(later->Pid());
  later->Wait();
}

TEST(ProcessHandle, TerminateTreeEndsTheProcessAndEverythingBelowItButNothingThatLeftIt) {
  testing::TempDir dir;
  // A process with two children, one of which has a child of its own, and one started and let go.
  auto root = ChildProcess::Spawn({.argv = {"/bin/sh", "-c",
                                            "sleep 60 & sh -c 'sleep 60 & wait' & (sleep 60 & echo $! > " +
                                                (dir / "gone").string() + ") ; wait"}});
  // The tree is settled once the one let go has left it (its parent, which names it, has ended) and the
  // three that stay have all started; before, the tree may hold three of another kind.
  pid_t left = 0;
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        const std::string named =
            std::filesystem::exists(dir / "gone") ? testing::ReadFile(dir / "gone") : "";
        if (named.find('\n') == std::string::npos) {
          return false;
        }
        left = static_cast<pid_t>(std::stoi(named));
        const std::vector<pid_t> now = Descendants(root.Pid());
        return now.size() == 3 && std::ranges::find(now, left) == now.end();
      },
      std::chrono::seconds(5)));
  const std::vector<pid_t> below = Descendants(root.Pid());
  ASSERT_TRUE(IsRunning(left));
  const auto left_handle = ProcessHandle::Open(left);
  ASSERT_TRUE(left_handle);

  const auto handle = ProcessHandle::OpenOwnChild(root.Pid());
  ASSERT_TRUE(handle);
  const std::vector<ProcessHandle> held = DescendantHandles(root.Pid());
  EXPECT_EQ(held.size(), below.size());
  EXPECT_TRUE(handle->TerminateTree());
  EXPECT_EQ(root.Wait(), 128 + SIGKILL);
  for (const ProcessHandle& process : held) {
    EXPECT_TRUE(testing::WaitUntil([&] { return !process.Running(); }, std::chrono::seconds(5)))
        << "process " << process.Pid() << " below the ended one is still there";
  }
  EXPECT_TRUE(left_handle->Running()) << "a process that had left the tree was ended";
  left_handle->Signal(SIGKILL);
}

}  // namespace
}  // namespace playdock::platform
