#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace playdock::platform {

struct ProcessEntry {
  pid_t pid = 0;
  std::string executable_name;  // file-name part of the process's executable
};

// The file-name part of the process's executable (a program replaced on disk still counts under its
// name); nothing when it cannot be read.
std::optional<std::string> ExecutableName(pid_t pid);

// Every process whose executable can be read, in ascending process id order. Processes that vanish
// or cannot be inspected while the scan runs are left out.
std::vector<ProcessEntry> SnapshotProcesses();

// Ends a process at once by its number: only for the caller's own child that it has not waited for yet
// (any other number may name another process by now: see ProcessHandle). False when it cannot be ended.
bool TerminateProcess(pid_t pid);

// Every process below `root` (children, their children, ...), found through /proc; processes that have
// ended but are not reaped yet are left out.
std::vector<pid_t> Descendants(pid_t root);

// What /proc tells of one process.
struct ProcessStat {
  char state = 0;  // R running, S sleeping, T stopped, Z ended but not reaped, ...
  pid_t parent = 0;
  unsigned long long start_ticks = 0;  // when it started, in clock ticks after the machine's start
};
std::optional<ProcessStat> ReadProcessStat(pid_t pid);

// True while the process exists and has not ended (an ended process that is not reaped yet counts as
// ended).
bool IsRunning(pid_t pid);

// The process's state as the kernel shows it (R running, S sleeping, T stopped, Z ended but not reaped,
// ...); nothing when there is no such process.
std::optional<char> ProcessState(pid_t pid);

struct SpawnOptions {
  std::vector<std::string> argv;
  std::filesystem::path program;            // the file to run; empty: argv[0]
  std::filesystem::path working_directory;  // empty: the caller's
  // Descriptors that the child gets at fixed numbers (from -> to); every other descriptor above
  // standard error is closed in the child.
  std::vector<std::pair<int, int>> descriptors;
  // "NAME=value" entries; nothing: the caller's environment.
  std::optional<std::vector<std::string>> environment;
  // The child leads a new process group (its id = the child's pid), so that it can be ended together
  // with everything it starts.
  bool new_process_group = false;
};

// A started child process. Destroying the object neither waits for nor ends the child.
class ChildProcess {
 public:
  // Throws std::system_error carrying the system's text when the program cannot be started.
  static ChildProcess Spawn(const SpawnOptions& options);

  pid_t Pid() const { return pid_; }

  // Blocks until the child ends; returns its exit code (128 + signal number when it was killed).
  int Wait();
  // The exit code when the child has ended, without blocking.
  std::optional<int> TryWait();

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  std::optional<int> exit_code_;
};

}  // namespace playdock::platform
