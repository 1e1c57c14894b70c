// Hosts forked by the host launcher: each starts as the client is at that moment (working folder and
// environment), works as a host started on its own, shows as one, and outlives the launcher; a launcher
// that dies is replaced.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/client/host_launcher.h"
#include "host/client/host_start.h"
#include "host/contract/host_process.h"
#include "platform/processes.h"
#include "tests/host/host_fixture.h"
#include "tests/support/program.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {
namespace {

// The zero-separated entries of a /proc file (environ, cmdline).
std::vector<std::string> Entries(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::vector<std::string> entries;
  for (std::string entry; std::getline(in, entry, '\0');) {
    if (!entry.empty()) {
      entries.push_back(entry);
    }
  }
  return entries;
}

bool Has(const std::vector<std::string>& entries, const std::string& entry) {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

bool HasPrefix(const std::vector<std::string>& entries, const std::string& prefix) {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.starts_with(prefix); });
}

pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

// Restores the working folder and one variable when the test ends.
class ClientState {
 public:
  ClientState() : folder_(std::filesystem::current_path()) {}
  ~ClientState() {
    std::filesystem::current_path(folder_);
    unsetenv(kVariable);
  }
  ClientState(const ClientState&) = delete;
  ClientState& operator=(const ClientState&) = delete;
  static constexpr const char* kVariable = "PLAYDOCK_LAUNCH_PROBE";

 private:
  std::filesystem::path folder_;
};

TEST_F(HostTest, ForkedHostsStartAsTheClientIsAtTheirStartWorkAndShowAsHosts) {
  const ClientState restore;
  host::HostLauncher::ForProcess().End();
  RecordingServer server;
  setenv(ClientState::kVariable, "first", 1);
  HeardEvents heard_a;
  auto a = Connect(heard_a);
  const pid_t launcher = host::HostLauncher::ForProcess().Pid();
  ASSERT_NE(launcher, 0) << "no launcher started";
  ASSERT_EQ(ParentOf(a->HostPid()), launcher) << "the host was not forked by the launcher";

  TempDir folder;
  std::filesystem::current_path(folder.Path());
  setenv(ClientState::kVariable, "second", 1);
  HeardEvents heard_b;
  auto b = Connect(heard_b);
  EXPECT_EQ(ParentOf(b->HostPid()), launcher) << "the launcher was not kept for the next host";

  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(b->HostPid()) + "/cwd"), folder.Path());

  const auto command_line = Entries(b->HostPid(), "cmdline");
  EXPECT_TRUE(Has(command_line, "-Embedding"));
  EXPECT_FALSE(Has(command_line, host::kHostLauncherArgument));

  // Both work as hosts: a page each, whose engine processes the host started and waits for itself.
  const auto tab_a = AddTab(400, 300);
  const auto tab_b = AddTab(400, 300);
  a->CreateWeb(tab_a);
  b->CreateWeb(tab_b);
  ASSERT_TRUE(Open(*a, heard_a, tab_a, server.Url("/a")));
  ASSERT_TRUE(Open(*b, heard_b, tab_b, server.Url("/b")));
  EXPECT_EQ(a->WebTitle(tab_a), "GET /a");
  EXPECT_EQ(b->WebTitle(tab_b), "GET /b");
  // What a host's environment is shows in the engine processes it starts: the client's at the host's
  // start, without the launcher's own setting.
  const auto engine_environment = [](pid_t host_pid) {
    const auto engines = platform::Descendants(host_pid);
    return engines.empty() ? std::vector<std::string>{} : Entries(engines.front(), "environ");
  };
  const auto environment_a = engine_environment(a->HostPid());
  const auto environment_b = engine_environment(b->HostPid());
  ASSERT_FALSE(environment_a.empty());
  ASSERT_FALSE(environment_b.empty());
  EXPECT_TRUE(Has(environment_a, std::string(ClientState::kVariable) + "=first"));
  EXPECT_TRUE(Has(environment_b, std::string(ClientState::kVariable) + "=second"));
  EXPECT_FALSE(HasPrefix(environment_b, "LD_BIND_NOW=")) << "the launcher's own setting reached a host";
}

TEST_F(HostTest, HostsOutliveTheirLauncherAndALauncherThatDiesIsReplaced) {
  RecordingServer server;
  HeardEvents heard_a;
  auto a = Connect(heard_a);
  const pid_t first = host::HostLauncher::ForProcess().Pid();
  ASSERT_NE(first, 0);
  ASSERT_EQ(kill(first, SIGKILL), 0);
  ASSERT_TRUE(WaitFor([&] { return HasEnded(first); }));

  const auto tab_a = AddTab(400, 300);
  a->CreateWeb(tab_a);
  ASSERT_TRUE(Open(*a, heard_a, tab_a, server.Url("/still")));
  EXPECT_EQ(a->WebTitle(tab_a), "GET /still");

  HeardEvents heard_b;
  auto b = Connect(heard_b);
  const pid_t second = host::HostLauncher::ForProcess().Pid();
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(ParentOf(b->HostPid()), second) << "the host after the launcher's death was not forked";
  const auto tab_b = AddTab(400, 300);
  b->CreateWeb(tab_b);
  ASSERT_TRUE(Open(*b, heard_b, tab_b, server.Url("/next")));
  EXPECT_EQ(b->WebTitle(tab_b), "GET /next");
}

// The launcher killed fifty times, each time at another moment of a new host's start: no page already
// open is lost, every later start finds a launcher again, and no host is left without its client.
TEST_F(HostTest, FiftyLauncherKillsAtAnyMomentOfAStartLoseNoPageAndEveryLaterStartSucceeds) {
  RecordingServer server;
  HeardEvents heard;
  auto kept = Connect(heard);
  const auto tab = AddTab(400, 300);
  kept->CreateWeb(tab);
  ASSERT_TRUE(Open(*kept, heard, tab, server.Url("/kept")));
  const pid_t kept_host = kept->HostPid();
  ASSERT_NE(kept_host, 0);

  int started = 0;
  int kills = 0;
  for (int round = 0; kills < 50 && round < 150; ++round) {
    // A launcher killed after its last start is still the one named: it is replaced by the next start.
    const pid_t launcher = host::HostLauncher::ForProcess().Pid();
    const bool alive = launcher != 0 && !HasEnded(launcher);
    // From before the start is asked for until well after it has been answered, a millisecond a round.
    std::thread killer([&, round] {
      std::this_thread::sleep_for(std::chrono::milliseconds(round % 25));
      if (alive && kill(launcher, SIGKILL) == 0) {
        ++kills;
      }
    });
    HeardEvents heard_new;
    std::unique_ptr<host::WebControlClient> next;
    try {
      next = Connect(heard_new);
      started += next->Answers() ? 1 : 0;
    } catch (const host::WebControlError&) {
      // A start the dying launcher took with it: the next one must find a new launcher.
    }
    killer.join();
    if (alive) {
      ASSERT_TRUE(WaitFor([&] { return HasEnded(launcher); })) << "round " << round;
    }
    EXPECT_FALSE(kept->Lost()) << "round " << round;
    ASSERT_EQ(kept->HostPid(), kept_host) << "round " << round;
  }
  EXPECT_EQ(kills, 50);
  EXPECT_GT(started, 0);
  EXPECT_EQ(kept->WebTitle(tab), "GET /kept");
  HeardEvents heard_last;
  auto last = Connect(heard_last);
  EXPECT_TRUE(last->Answers()) << "no start after the kills";
}

TEST_F(HostTest, EndingAHostThatHasGoneSignalsNothingEvenWhenItsNumberNamesAnotherProcessNow) {
  host::SpawnedHost spawned = host::SpawnHost();
  const pid_t pid = spawned.process.Pid();
  ASSERT_NE(ParentOf(pid), getpid()) << "the host was not forked by the launcher";
  // It ends by itself (its connection closes), and the kernel reaps it at once: the number is free.
  spawned.stream.reset();
  ASSERT_TRUE(WaitFor([&] { return !spawned.process.handle.Running(); }));
  ASSERT_TRUE(WaitFor([&] { return !platform::ProcessState(pid); }));

  auto stranger = StartWithNumber(pid, {"/bin/sleep", "60"});
  if (!stranger) {
    GTEST_SKIP() << "the next process number cannot be chosen here (not root)";
  }
  // What a spare that ended by itself, or a failed handshake, does with its host.
  host::EndUnusedHost(spawned.process);
  EXPECT_TRUE(platform::IsRunning(stranger->Pid())) << "the shell ended a process that was not its host";
  platform::TerminateProcess(stranger->Pid());
  stranger->Wait();
}

}  // namespace
}  // namespace playdock::testing
