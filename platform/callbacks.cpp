/*
 * Prints failures to standard error and keeps one process-wide tally, atomic so that reports from
 * several threads are not lost.
 */
#include "platform/callbacks.h"

#include <atomic>
#include <cstdio>

namespace playdock::platform {
namespace {

std::atomic<int> unhandled_count{0};

}  // namespace

void ReportUnhandled(const char* where, const char* what) noexcept {
  ++unhandled_count;
  std::fprintf(stderr, "playdock: unhandled failure in %s: %s\n", where, what);
}

int UnhandledCount() noexcept { return unhandled_count.load(); }

}  // namespace playdock::platform
