// What the benchmarks read of running processes: a process's tree, the part it plays and the processor time
// it has spent.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace playdock::bench {

// The process and every process below it.
inline std::vector<pid_t> Tree(pid_t root) {
  std::vector<pid_t> tree = {root};
  for (const pid_t pid : platform::Descendants(root)) {
    tree.push_back(pid);
  }
  return tree;
}

// The part a process plays in a page's processes: the engine's "web" or "network" process, else "ui"
// (a host, the launcher, a bare view's own process).
inline std::string PartOf(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  if (name.rfind("WebKitWebProces", 0) == 0) {
    return "web";
  }
  if (name.rfind("WebKitNetworkPr", 0) == 0) {
    return "network";
  }
  return "ui";
}

// Processor time (user and system) the process has spent so far, in seconds; with `ended_children`, what its
// ended children left to it as well. Nothing for a process that is gone.
inline std::optional<double> CpuSeconds(pid_t pid, bool ended_children) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) {
    return std::nullopt;
  }
  // After the name: state is field 3; utime, stime, cutime, cstime are fields 14 to 17.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  const int last = ended_children ? 17 : 15;
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= last && fields >> field; ++number) {
    if (number >= 14) {
      ticks += std::stod(field);
    }
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace playdock::bench
