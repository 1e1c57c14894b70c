#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {

// A private user for whole-process tests: its own home, runtime folder (so its own single-instance
// mutex), registry and prompt log. Everything else of the test's environment (DISPLAY) is passed on.
class ProgramUser {
 public:
  ProgramUser();

  std::filesystem::path Home() const { return root_.Path() / "home"; }
  std::filesystem::path RuntimeFolder() const { return root_.Path() / "run"; }
  std::filesystem::path Registry() const { return root_.Path() / "registry.json"; }
  std::filesystem::path PromptLog() const { return root_.Path() / "prompts.jsonl"; }

  // The prompt log's entries, one JSON text per question asked.
  std::vector<std::string> Prompts() const;

  void Set(const std::string& name, const std::string& value) { extra_[name] = value; }
  std::vector<std::string> Environment() const;

 private:
  TempDir root_;
  std::map<std::string, std::string> extra_;
};

std::filesystem::path BuiltProgram(const std::string& name);

// Starts a program as that user, in the given folder, leading a process group of its own.
platform::ChildProcess StartProgram(const ProgramUser& user, const std::filesystem::path& program,
                                    std::vector<std::string> arguments, const std::filesystem::path& cwd);

std::optional<int> WaitForExit(platform::ChildProcess& child, std::chrono::milliseconds timeout);

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Ends a child (if still running) and reaps it.
void Stop(platform::ChildProcess& child);
// Ends a child started by StartProgram together with every process it started (a shell with its
// updater, hosts and their engine processes), so that none of them outlives the test holding its
// output open, and reaps them. Fails the test when the group cannot be ended.
void StopWithChildren(platform::ChildProcess& child);

// A started program that is ended, with everything it started, however the test ends.
struct RunningProgram {
  explicit RunningProgram(platform::ChildProcess started) : child(std::move(started)) {}
  ~RunningProgram() { Stop(); }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  void Stop() {
    if (!stopped) {
      stopped = true;
      StopWithChildren(child);
    }
  }
  platform::ChildProcess child;
  bool stopped = false;
};

// Starts `argv` as a process with the number `pid`, which must be free, by setting the kernel's last
// process number just below it (which only root may) and starting until a start gets it. Nothing where
// that cannot be done; a test that needs it then skips.
std::optional<platform::ChildProcess> StartWithNumber(pid_t pid, const std::vector<std::string>& argv);

struct CapturedRun {
  std::optional<int> exit_code;  // nothing: still running at the timeout (it is then ended)
  std::string output;            // what it wrote to standard output
};
// Runs a program to its end and returns what it printed.
CapturedRun RunAndCapture(const std::vector<std::string>& argv,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The browser hosts of a shell that show pages: its descendants started as "-Embedding" that run a web
// process. The spare host the shell keeps started ahead of need shows none until an open takes it.
std::set<pid_t> BrowserHosts(pid_t shell);
// The hosts of a shell that were started as spares, taken or not.
std::set<pid_t> SpareHosts(pid_t shell);

// True while some process holds an exclusive lock on the file.
bool IsLockHeld(const std::filesystem::path& lock_file);

}  // namespace playdock::testing
