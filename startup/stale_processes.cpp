#include "startup/stale_processes.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace playdock::startup {
namespace {

std::string Upper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return result;
}

std::string_view FileNamePart(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

int EndStaleProcesses(std::string_view file_name) {
  const std::string wanted = Upper(FileNamePart(file_name));
  std::vector<pid_t> found;
  for (const auto& entry : platform::SnapshotProcesses()) {
    if (Upper(entry.executable_name) == wanted) {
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
