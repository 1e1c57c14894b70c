// Many accounts opened and closed over and over through the shell's own open path: nothing of the hosts
// stays behind, and the shell ends each round with the descriptors, threads and memory it had.
#include <dirent.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/server/allocator_thread.h"
#include "platform/processes.h"
#include "tests/shell/multi_account_fixture.h"

namespace playdock::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers keep freed memory aside and slow every host start: fewer rounds, and no memory figure.
constexpr int kRounds = 3;
constexpr bool kMemoryMeasurable = false;
#else
constexpr int kRounds = 10;
constexpr bool kMemoryMeasurable = true;
#endif
constexpr int kTabs = 20;
constexpr int kAccounts = 8;

struct ShellFigures {
  std::size_t descriptors = 0;
  std::size_t threads = 0;
  std::string thread_names;  // for the message, when the count differs
  long resident_kib = 0;
};

std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// The name of every thread of this process.
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

// Threads that took no name of their own show the program's, as the main thread does.
std::size_t UnnamedThreads() {
  std::ifstream own("/proc/self/comm");
  std::string program;
  std::getline(own, program);
  return static_cast<std::size_t>(std::ranges::count(ThreadNames(), program));
}

std::size_t PoolWorkers() {
  return static_cast<std::size_t>(std::ranges::count_if(
      ThreadNames(), [](const std::string& name) { return name.starts_with("pool-"); }));
}

class SoakTest : public MultiAccountTest {
 protected:
  // GLib keeps the worker of a finished background task idle for a while and ends it when a clock runs
  // out (the toolkit's input methods start one at the first text entry). Idle workers are ended before
  // counting, so the count holds only threads that still have work, whatever the rounds' pace.
  static ShellFigures Measure() {
    g_thread_pool_stop_unused_threads();
    WaitFor([] { return PoolWorkers() == 0; }, std::chrono::seconds(2));
    ShellFigures figures;
    figures.descriptors = EntriesIn("/proc/self/fd");
    // So is the engine's allocator thread, which ends when idle and comes back on its own timer.
    const bool parked = host::ParkAllocatorThread();
    WaitFor([] { return UnnamedThreads() <= 1; }, std::chrono::seconds(1));  // the main thread's name too
    figures.threads = EntriesIn("/proc/self/task");
    for (const auto& name : ThreadNames()) {
      figures.thread_names += (figures.thread_names.empty() ? "" : ", ") + name;
    }
    if (parked) {
      host::ResumeAllocatorThread();
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmRSS:")) {
        figures.resident_kib = std::stol(line.substr(6));
      }
    }
    return figures;
  }

  // Opens kTabs tabs across the accounts, waits for every page, closes them all as a person would (one
  // by one, the last through the close of the program's tabs), and waits for every host to end.
  void Round(const std::vector<std::string>& accounts) {
    std::vector<N_TRzTabSheet*> tabs;
    std::vector<pid_t> processes;
    for (int i = 0; i < kTabs; ++i) {
      N_TRzTabSheet& tab =
          *main_->Opener().OpenGame(node_, &game_, accounts[static_cast<std::size_t>(i % kAccounts)]);
      tabs.push_back(&tab);
    }
    for (N_TRzTabSheet* tab : tabs) {
      ASSERT_TRUE(WaitFor([&] { return tab->Hint() != shell::kLoadingCaption; }))
          << "a page did not complete";
      const pid_t host = tab->WebControl().HostPid();
      processes.push_back(host);
      for (const pid_t child : platform::Descendants(host)) {
        processes.push_back(child);
      }
    }
    while (main_->Tabs().Count() > 1) {
      ASSERT_TRUE(main_->Tabs().pcMainClose());
    }
    main_->Tabs().CloseAll();
    EXPECT_TRUE(
        WaitFor([&] { return std::ranges::all_of(processes, [](pid_t pid) { return HasEnded(pid); }); },
                std::chrono::seconds(20)))
        << "a host or one of its processes outlived its tabs";
    // What the closes left to the main loop (reaping, released connections) runs before a measure.
    WaitFor([] { return false; }, std::chrono::milliseconds(500));
  }
};

TEST_F(SoakTest, TwentyTabsOfEightAccountsOpenedAndClosedTenTimesLeaveNothingBehind) {
  std::vector<std::string> accounts{account_a_, account_b_};
  for (int i = 2; i < kAccounts; ++i) {
    accounts.push_back(AddAccount("U" + std::to_string(i), "p"));
  }
  // The first round starts what lives as long as the program (the bus's worker, the toolkit's caches).
  Round(accounts);
  const ShellFigures start = Measure();
  for (int round = 1; round <= kRounds && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Round(accounts);
  }
  const ShellFigures end = Measure();
  EXPECT_EQ(end.descriptors, start.descriptors);
  EXPECT_EQ(end.threads, start.threads)
      << "threads at the start: " << start.thread_names << "; at the end: " << end.thread_names;
  if (kMemoryMeasurable) {
    EXPECT_LT(end.resident_kib, start.resident_kib * 11 / 10)
        << "the shell grew from " << start.resident_kib << " KiB to " << end.resident_kib << " KiB";
  }
  std::cout << "soak: " << kRounds << " rounds of " << kTabs << " tabs; descriptors " << start.descriptors
            << " -> " << end.descriptors << ", threads " << start.threads << " -> " << end.threads
            << ", resident " << start.resident_kib << " -> " << end.resident_kib << " KiB\n";
}

}  // namespace
}  // namespace playdock::testing
