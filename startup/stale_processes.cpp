#include "startup/stale_processes.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/text.h"

namespace playdock::startup {
namespace {

std::string_view FileNamePart(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int EndStaleProcesses(std::string_view file_name) {
  const std::string_view wanted = FileNamePart(file_name);
  std::vector<pid_t> found;
  for (const auto& entry : platform::SnapshotProcesses()) {
    if (platform::EqualsIgnoringAsciiCase(entry.executable_name, wanted)) {
      found.push_back(entry.pid);
    }
  }
  const pid_t self = getpid();
  int ended = 0;
  for (const pid_t pid : found) {
    if (pid != self && platform::TerminateProcess(pid)) {
      ++ended;
    }
  }
  return ended;
}

}  // namespace playdock::startup
