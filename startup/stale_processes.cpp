#include "startup/stale_processes.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/contract/host_process.h"
#include "platform/process_handle.h"
#include "platform/processes.h"
#include "platform/text.h"

namespace playdock::startup {
namespace {

std::string_view FileNamePart(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The argument that chose the process's role, as the roles are chosen: exactly, with the case as given.
enum class Role { kShell, kHost, kLauncher, kUnknown };

Role RoleOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  std::string program;
  std::string argument;
  if (!std::getline(file, program, '\0')) {
    return Role::kUnknown;  // ended meanwhile
  }
  std::getline(file, argument, '\0');
  if (argument == "-Embedding") {
    return Role::kHost;
  }
  if (argument == host::kHostLauncherArgument) {
    return Role::kLauncher;
  }
  return Role::kShell;
}

bool OwnedByUs(pid_t pid) {
  struct stat info {};
  return stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0 && info.st_uid == getuid();
}

// The shell named in the process's environment as it started: its number and start time.
std::optional<std::pair<pid_t, unsigned long long>> NamedShell(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ");
  const std::string prefix = std::string(kShellOfProcessVariable) + "=";
  for (std::string entry; std::getline(file, entry, '\0');) {
    if (!entry.starts_with(prefix)) {
      continue;
    }
    std::istringstream fields(entry.substr(prefix.size()));
    pid_t shell = 0;
    unsigned long long ticks = 0;
    if (fields >> shell >> ticks && shell > 0) {
      return std::pair{shell, ticks};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

class Sweep {
 public:
  explicit Sweep(std::string_view name) : name_(name) {
    if (const auto own = platform::ReadProcessStat(getpid())) {
      own_start_ = own->start_ticks;
    }
  }

  bool IsOurs(pid_t pid) const {
    const auto executable = platform::ExecutableName(pid);
    return executable && platform::EqualsIgnoringAsciiCase(*executable, name_);
  }

  // Whether a live shell of the program stands above the process (its parent, or further up), or is the
  // shell its environment names, the same process still.
  bool HasLiveShell(pid_t pid) const {
    if (const auto named = NamedShell(pid)) {
      const auto stat = platform::ReadProcessStat(named->first);
      if (stat && stat->start_ticks == named->second && IsLiveShell(named->first, *stat)) {
        return true;
      }
    }
    std::optional<platform::ProcessStat> stat = platform::ReadProcessStat(pid);
    for (int depth = 0; stat && stat->parent > 1 && depth < 64; ++depth) {
      const pid_t parent = stat->parent;
      stat = platform::ReadProcessStat(parent);
      if (stat && IsLiveShell(parent, *stat)) {
        return true;
      }
    }
    return false;
  }

  bool IsLiveShell(pid_t pid, const platform::ProcessStat& stat) const {
    return stat.state != 'Z' && IsOurs(pid) && RoleOf(pid) == Role::kShell;
  }

  // Ends the process when it is a stale host or launcher. Everything is read once the process is held,
  // and the reading counts only when the process is still alive afterwards.
  bool EndIfStale(pid_t pid) const {
    if (pid == getpid() || own_start_ == 0) {
      return false;
    }
    std::optional<platform::ProcessHandle> held = platform::ProcessHandle::Open(pid);
    if (!held) {
      return false;
    }
    const auto stat = platform::ReadProcessStat(pid);
    const Role role = RoleOf(pid);
    const bool stale = stat && stat->start_ticks < own_start_ && IsOurs(pid) && OwnedByUs(pid) &&
                       (role == Role::kHost || role == Role::kLauncher) && !HasLiveShell(pid);
    return stale && held->Signal(0) && held->Signal(SIGKILL);
  }

 private:
  std::string name_;
  unsigned long long own_start_ = 0;
};

}  // namespace

void NameShellForChildren() {
  if (const auto own = platform::ReadProcessStat(getpid())) {
    const std::string value = std::to_string(getpid()) + " " + std::to_string(own->start_ticks);
    setenv(kShellOfProcessVariable, value.c_str(), 1);
  }
}

int EndStaleProcesses(std::string_view file_name) {
  const Sweep sweep(FileNamePart(file_name));
  int ended = 0;
  for (const auto& entry : platform::SnapshotProcesses()) {
    if (sweep.IsOurs(entry.pid) && sweep.EndIfStale(entry.pid)) {
      ++ended;
    }
  }
  return ended;
}

}  // namespace playdock::startup
