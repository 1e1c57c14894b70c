/*
 * Serves the animated page and turns the queries it sends to "/report" into FrameReport records.
 * Nothing is cached: each lookup parses the server's whole request log again, and waiting repeats
 * that lookup.
 */
#include "tests/support/frame_reports.h"

#include <glib.h>

#include <cstdlib>

#include "platform/main_loop.h"

namespace playdock::testing {

void ServeAnimatedPage(RecordingServer& server) {
  server.Serve("/anim", kAnimatedPage, 200, "text/html; charset=utf-8");
  server.Serve("/report", "", 204, "text/plain");
}

std::vector<FrameReport> FrameReports(const RecordingServer& server) {
  std::vector<FrameReport> reports;
  for (const auto& seen : server.Requests()) {
    if (seen.path != "/report") {
      continue;
    }
    // Splits at "&" and decodes percent escapes; a malformed query gives null, and that report is
    // skipped.
    GHashTable* fields = g_uri_parse_params(seen.query.c_str(), -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (fields == nullptr) {
      continue;
    }
    // A missing field reads as an empty string, which atol turns into 0 for the two counts.
    const auto field = [&](const char* name) {
      const auto* value = static_cast<const char*>(g_hash_table_lookup(fields, name));
      return std::string(value != nullptr ? value : "");
    };
    reports.push_back({field("id"), field("page"), std::atol(field("frames").c_str()),
                       std::atol(field("ticks").c_str()), field("state"), field("changes")});
    g_hash_table_unref(fields);
  }
  return reports;
}

std::optional<FrameReport> LatestReport(const RecordingServer& server, const std::string& page) {
  std::optional<FrameReport> latest;
  // Reports come in the order of the log, so the last match overwrites the earlier ones.
  for (auto& report : FrameReports(server)) {
    if (report.page == page) {
      latest = std::move(report);
    }
  }
  return latest;
}

}  // namespace playdock::testing

namespace playdock::testing {

bool WaitForReport(const RecordingServer& server, const std::string& page,
                   const std::function<bool(const FrameReport&)>& wanted, std::chrono::milliseconds limit) {
  return platform::IterateUntil(
      [&] {
        const auto report = LatestReport(server, page);
        // Before the page's first report there is nothing to pass, so `wanted` is not called and
        // the wait goes on.
        return report && wanted(*report);
      },
      limit);
}

}  // namespace playdock::testing
