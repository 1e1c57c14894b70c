#include "platform/process_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/processes.h"

namespace playdock::platform {
namespace {

struct Relation {
  pid_t pid;
  pid_t parent;
};

std::vector<Relation> ParentsOfAll() {
  std::vector<Relation> relations;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) {
    return relations;
  }
  while (const dirent* entry = readdir(proc.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) {
      continue;
    }
    if (const auto stat = ReadProcessStat(static_cast<pid_t>(pid))) {
      relations.push_back({static_cast<pid_t>(pid), stat->parent});
    }
  }
  return relations;
}

}  // namespace

// Through the system calls themselves: this C library's header declares them without C linkage.
int OpenPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0U)); }

std::optional<ProcessHandle> ProcessHandle::Open(pid_t pid) {
  if (pid <= 0) {
    return std::nullopt;
  }
  UniqueFd fd(OpenPidfd(pid));
  if (!fd.Valid()) {
    return std::nullopt;
  }
  return ProcessHandle(pid, std::move(fd));
}

std::optional<ProcessHandle> ProcessHandle::OpenChildOf(pid_t pid, pid_t parent) {
  if (pid <= 0) {
    return std::nullopt;
  }
  std::optional<ProcessHandle> handle = Open(pid);
  if (!handle) {
    return std::nullopt;
  }
  // The parent read after the handle was opened is the held process's own as long as that process is
  // still there after the reading: a number is not given to another process while its holder lives.
  const auto stat = ReadProcessStat(pid);
  if (!stat || stat->parent != parent || !handle->Signal(0)) {
    return std::nullopt;
  }
  return handle;
}

std::optional<ProcessHandle> ProcessHandle::Duplicate() const {
  UniqueFd copy(fd_.Valid() ? fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0) : -1);
  if (!copy.Valid()) {
    return std::nullopt;
  }
  return ProcessHandle(pid_, std::move(copy));
}

bool ProcessHandle::Running() const {
  if (!fd_.Valid()) {
    return false;
  }
  // A pidfd becomes readable when its process ends.
  pollfd ended{fd_.Get(), POLLIN, 0};
  return poll(&ended, 1, 0) == 0;
}

bool ProcessHandle::Signal(int signal) const {
  return fd_.Valid() && syscall(SYS_pidfd_send_signal, fd_.Get(), signal, nullptr, 0U) == 0;
}

bool ProcessHandle::TerminateTree() const {
  if (!Running() || !Signal(SIGSTOP)) {
    return false;
  }
  for (const ProcessHandle& below : DescendantHandles(pid_, true)) {
    below.Signal(SIGKILL);
  }
  return Signal(SIGKILL);
}

std::vector<ProcessHandle> DescendantHandles(pid_t root, bool stop) {
  std::vector<ProcessHandle> found;
  const auto known = [&found](pid_t pid) {
    return std::any_of(found.begin(), found.end(), [pid](const ProcessHandle& h) { return h.Pid() == pid; });
  };
  // A process that was still running when the walk started may have started another before it was
  // stopped: the walk goes again until it finds nothing new.
  for (int round = 0; round < (stop ? 3 : 1); ++round) {
    const std::vector<Relation> relations = ParentsOfAll();
    const std::size_t before = found.size();
    std::vector<pid_t> parents = {root};
    for (const ProcessHandle& handle : found) {
      parents.push_back(handle.Pid());
    }
    for (std::size_t i = 0; i < parents.size(); ++i) {
      for (const Relation& relation : relations) {
        if (relation.parent != parents[i] || known(relation.pid)) {
          continue;
        }
        if (auto child = ProcessHandle::OpenChildOf(relation.pid, parents[i])) {
          if (stop) {
            child->Signal(SIGSTOP);
          }
          parents.push_back(child->Pid());
          found.push_back(std::move(*child));
        }
      }
    }
    if (found.size() == before) {
      break;
    }
  }
  return found;
}

}  // namespace playdock::platform
