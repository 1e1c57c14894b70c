#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

#include "platform/unique_fd.h"

namespace playdock::platform {

// A process held by a pidfd. A process number is free for reuse as soon as the process has ended and
// been reaped, by us or by anyone else (the kernel reaps a forked host at once); a signal sent through
// the handle reaches the process it was opened on or nobody, never a later process with that number.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  // Takes over `pidfd`, a pidfd of process `pid`.
  ProcessHandle(pid_t pid, UniqueFd pidfd) : pid_(pid), fd_(std::move(pidfd)) {}

  // Opens a handle on a process that cannot have been reaped yet: the caller's own child that it has
  // not waited for. Nothing when there is no such process.
  static std::optional<ProcessHandle> OpenOwnChild(pid_t pid) { return Open(pid); }
  // Opens a handle on whatever process has the number now. Anything read about `pid` afterwards is
  // about the held process only if Signal(0) still succeeds after the reading.
  static std::optional<ProcessHandle> Open(pid_t pid);
  // Opens a handle on `pid` only while it is a child of `parent` (checked once the handle is open, so
  // the answer is about the process the handle holds). Nothing otherwise.
  static std::optional<ProcessHandle> OpenChildOf(pid_t pid, pid_t parent);

  // A second handle on the same process.
  std::optional<ProcessHandle> Duplicate() const;

  pid_t Pid() const { return pid_; }
  bool Valid() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }

  // True until the process has ended (ended but not reaped counts as ended).
  bool Running() const;
  // Sends `signal`; false when the process has gone (or the handle is empty).
  bool Signal(int signal) const;
  // Ends the process and everything below it at once. It is stopped first, so that it neither starts
  // nor reaps anything while the processes below it are found; each of those is held by a handle of
  // its own and checked to be a child of its parent before it is signalled. False when the process had
  // already gone: then nothing is signalled at all.
  bool TerminateTree() const;

 private:
  pid_t pid_ = 0;
  UniqueFd fd_;
};

// A new pidfd (close-on-exec) of process `pid`, or -1 with errno set.
int OpenPidfd(pid_t pid);

// Handles on every process below `root` that is still its descendant, children before their children.
// Each is stopped as it is found when `stop` is set, so that the tree holds still while it is walked.
std::vector<ProcessHandle> DescendantHandles(pid_t root, bool stop = false);

}  // namespace playdock::platform
