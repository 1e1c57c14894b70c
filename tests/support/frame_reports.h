#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/animated_page.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {

// One report of an animated page (see animated_page.h).
struct FrameReport {
  std::string id;
  std::string page;  // the query of the page's address
  long frames = 0;
  long ticks = 0;
  std::string state;    // "visible" or "hidden"
  std::string changes;  // every visibility change it heard, in order, comma-separated
};

// Serves the animated page at "/anim" (any query names the page).
void ServeAnimatedPage(RecordingServer& server);

// The reports the server has heard, in the order they came.
std::vector<FrameReport> FrameReports(const RecordingServer& server);
// The latest report of the page whose query is `page`; nothing before its first.
std::optional<FrameReport> LatestReport(const RecordingServer& server, const std::string& page);
// Serves the main loop until the page's latest report satisfies `wanted`, at most `limit`.
bool WaitForReport(const RecordingServer& server, const std::string& page,
                   const std::function<bool(const FrameReport&)>& wanted, std::chrono::milliseconds limit);

}  // namespace playdock::testing
