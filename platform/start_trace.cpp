#include "platform/start_trace.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace playdock::platform {
namespace {

// Milliseconds since the process started, on the clock that the process's start time is given in.
double SinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text;
  std::getline(stat, text);
  const auto close = text.rfind(')');
  if (close == std::string::npos) {
    return -1;
  }
  // After the command name: state is field 3, the start time (in ticks since boot) field 22.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int number = 3; number < 22 && fields >> field; ++number) {
  }
  unsigned long long start_ticks = 0;
  if (!(fields >> start_ticks)) {
    return -1;
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double now_ms = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return now_ms - static_cast<double>(start_ticks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

void MarkStart(std::string_view stage) {
  static const char* const file = std::getenv("PLAYDOCK_START_TRACE");
  static std::set<std::string, std::less<>> marked;
  if (file == nullptr || *file == '\0' || marked.contains(stage)) {
    return;
  }
  marked.emplace(stage);
  std::ofstream(file, std::ios::app) << stage << ' ' << static_cast<long>(SinceProcessStart()) << '\n';
}

}  // namespace playdock::platform
