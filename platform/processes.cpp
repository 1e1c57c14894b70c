/*
 * Finds, inspects, starts and ends processes through /proc and the POSIX spawn, wait and signal
 * calls. The two /proc scans take a process number from each all-digit directory name and then
 * read that process's own entries, dropping it if the reading fails. A child begins in Spawn, and
 * Wait or TryWait later collects its exit code. Those two share the stored code, because a child
 * can be reaped only once. Process numbers are plain values here, so nothing keeps a number tied
 * to one process after it has been reaped.
 */
#include "platform/processes.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

extern char** environ;

namespace playdock::platform {
namespace {

// Picks the process directories out of /proc, which also holds names such as "self" and "meminfo".
// An empty name is refused first, since the loop would otherwise accept it.
bool IsNumber(const char* text) {
  if (*text == '\0') {
    return false;
  }
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') {
      return false;
    }
  }
  return true;
}

// Folds a wait status into one number the way shells do: exit(3) gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137. A program that itself exits with 137 looks the same.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return -1;
}

// Ties the init and destroy calls to a scope, so that the exception in Spawn cannot leak the list.
// Copying is disabled because two copies would destroy the same list twice.
struct SpawnActions {
  posix_spawn_file_actions_t actions{};
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
  posix_spawnattr_t attributes{};
  SpawnAttributes() { posix_spawnattr_init(&attributes); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

}  // namespace

std::optional<std::string> ExecutableName(pid_t pid) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  // The link is unreadable for a process that has gone, for a kernel thread, or for want of
  // permission; all of them give nothing.
  if (error) {
    return std::nullopt;
  }
  std::string name = target.filename().string();
  // A program replaced on disk while running still counts under its name.
  constexpr std::string_view kDeleted = " (deleted)";
  // The suffix has 10 characters, so "game (deleted)" shrinks from 14 to 4 and becomes "game". The
  // strict comparison keeps a name from being cut down to nothing.
  if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) {
    name.resize(name.size() - kDeleted.size());
  }
  return name;
}

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> entries;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) {
    return entries;
  }
  while (const dirent* entry = readdir(proc.get())) {
    if (!IsNumber(entry->d_name)) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
    if (auto name = ExecutableName(pid)) {
      entries.push_back({pid, std::move(*name)});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
  return entries;
}

// The check matters because kill treats 0 as the caller's whole process group and negative numbers
// as groups or, for -1, every process it may signal.
bool TerminateProcess(pid_t pid) { return pid > 0 && kill(pid, SIGKILL) == 0; }

std::optional<ProcessStat> ReadProcessStat(pid_t pid) {
  if (pid <= 0) {
    return std::nullopt;
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) {
    return std::nullopt;
  }
  // The command name in parentheses may itself hold spaces and parentheses: read after the last one.
  const auto close = text.rfind(')');
  // Two characters are skipped, the parenthesis and the space after it. From "42 (a) b) S 7 ..."
  // the rest is "S 7 ...", so the state reads as S and the parent as 7.
  if (close == std::string::npos || close + 2 >= text.size()) {
    return std::nullopt;
  }
  std::istringstream rest(text.substr(close + 2));
  ProcessStat result;
  // state, parent, then 17 fields up to the start time (the 22nd field of the whole line).
  if (!(rest >> result.state >> result.parent)) {
    return std::nullopt;
  }
  std::string skipped;
  for (int field = 5; field < 22 && rest >> skipped; ++field) {
  }
  // On a line that ends early this reading fails and start_ticks stays 0, while state and parent
  // are still returned.
  rest >> result.start_ticks;
  return result;
}

std::optional<char> ProcessState(pid_t pid) {
  if (const auto stat = ReadProcessStat(pid)) {
    return stat->state;
  }
  return std::nullopt;
}

bool IsRunning(pid_t pid) {
  const std::optional<char> state = ProcessState(pid);
  return state && *state != 'Z' && *state != 'X';
}

// Takes one snapshot of all parent links, then walks it breadth first. With 11 below 10 and 12
// below 11, `found` grows from {10} to {10, 11} to {10, 11, 12}, and {11, 12} is returned, parents
// before their children. Processes started after the scan are not seen.
std::vector<pid_t> Descendants(pid_t root) {
  struct Entry {
    pid_t pid;
    pid_t parent;
    bool ended;
  };
  std::vector<Entry> entries;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) {
    return {};
  }
  while (const dirent* entry = readdir(proc.get())) {
    if (!IsNumber(entry->d_name)) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
    if (const auto stat = ReadProcessStat(pid)) {
      entries.push_back({pid, stat->parent, stat->state == 'Z' || stat->state == 'X'});
    }
  }
  std::vector<pid_t> found = {root};
  // The loop goes by index because `found` grows inside it, which would invalidate iterators.
  for (std::size_t i = 0; i < found.size(); ++i) {
    for (const auto& entry : entries) {
      if (entry.parent == found[i]) {
        found.push_back(entry.pid);
      }
    }
  }
  found.erase(found.begin());
  // Ended processes are removed only after the walk, so that anything recorded below one of them
  // is still reached.
  std::erase_if(found, [&](pid_t pid) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.pid == pid && e.ended; });
  });
  return found;
}

ChildProcess ChildProcess::Spawn(const SpawnOptions& options) {
  if (options.argv.empty()) {
    throw std::system_error(EINVAL, std::generic_category(), "no program to start");
  }
  SpawnActions actions;
  SpawnAttributes attributes;
  if (options.new_process_group) {
    posix_spawnattr_setflags(&attributes.attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid.
    posix_spawnattr_setpgroup(&attributes.attributes, 0);
  }
  int first_unused = 3;
  // The file actions run in the child in the order they are added, so the copies must come before
  // the closing. With 7 -> 3 and 9 -> 4, first_unused becomes 5, and the originals 7 and 9 are
  // closed once copied.
  for (const auto& [from, to] : options.descriptors) {
    posix_spawn_file_actions_adddup2(&actions.actions, from, to);
    first_unused = std::max(first_unused, to + 1);
  }
  posix_spawn_file_actions_addclosefrom_np(&actions.actions, first_unused);
  if (!options.working_directory.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions.actions, options.working_directory.c_str());
  }
  // These pointers refer to the strings in `options`, which outlive the call. The list must end in
  // a null pointer.
  std::vector<char*> argv;
  argv.reserve(options.argv.size() + 1);
  for (const auto& argument : options.argv) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> environment;
  // A list that is present but empty gives the child an empty environment; only an absent one
  // passes on the caller's.
  if (options.environment) {
    for (const auto& entry : *options.environment) {
      environment.push_back(const_cast<char*>(entry.c_str()));
    }
    environment.push_back(nullptr);
  }
  pid_t pid = 0;
  const std::string program = options.program.empty() ? options.argv.front() : options.program.string();
  // posix_spawn does not search PATH, and it returns the error number instead of setting errno.
  // The working directory is changed before the program is run, so a relative path is resolved
  // from there.
  const int error = posix_spawn(&pid, program.c_str(), &actions.actions, &attributes.attributes, argv.data(),
                                options.environment ? environment.data() : environ);
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), program);
  }
  return ChildProcess(pid);
}

int ChildProcess::Wait() {
  // The stored code stops a second waitpid after the child is reaped, when its number may belong
  // to another child. An interrupted wait is repeated; other failures, such as no such child,
  // store -1 so that the loop ends.
  while (!exit_code_) {
    int status = 0;
    const pid_t result = waitpid(pid_, &status, 0);
    if (result == pid_) {
      exit_code_ = DecodeStatus(status);
    } else if (result < 0 && errno != EINTR) {
      exit_code_ = -1;
    }
  }
  return *exit_code_;
}

std::optional<int> ChildProcess::TryWait() {
  if (!exit_code_) {
    int status = 0;
    // With WNOHANG a result of 0 means that the child is still running. Nothing is stored then,
    // nor after an interruption, so the caller can ask again.
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
      exit_code_ = DecodeStatus(status);
    } else if (result < 0 && errno != EINTR) {
      exit_code_ = -1;
    }
  }
  return exit_code_;
}

}  // namespace playdock::platform
