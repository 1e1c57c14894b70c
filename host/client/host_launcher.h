#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process_handle.h"
#include "platform/processes.h"
#include "platform/unique_fd.h"

namespace playdock::host {

// A host process starts by loading and linking the program and the engine's libraries, which is most of
// the time before it can answer and much of its own processor time. A launcher is the program started
// once, linked and otherwise idle, that forks every later host of its client: a forked host starts with
// all of that done and shares those pages with its siblings.
//
// Client and launcher speak the protocol of host/contract/host_process.h.
// The client's end: one launcher for the program that hosts are registered as.
class HostLauncher {
 public:
  static HostLauncher& ForProcess();

  // Forks a host running `argv` (its first entry the program) with `connection` as its client
  // connection, and hands back a handle on it (the launcher sends one with its answer). Nothing when no
  // launcher can serve: the caller then starts the host itself, on a connection of its own. The first
  // call starts the launcher; a launcher that has died is replaced, and after three failures running
  // none is used any more.
  std::optional<platform::ProcessHandle> Launch(const std::vector<std::string>& argv, int connection);
  // Ends the launcher (hosts it started go on); the next Launch starts a new one.
  void End();

  // For tests: the launcher's pid, 0 when none runs.
  pid_t Pid() const { return process_ ? process_->Pid() : 0; }

 private:
  HostLauncher() = default;
  bool Start(const std::string& program);
  bool Send(std::string& request, int connection);
  void Failed();

  std::string program_;
  std::optional<platform::ChildProcess> process_;
  platform::UniqueFd socket_;
  int failures_ = 0;
};

}  // namespace playdock::host
