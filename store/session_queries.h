#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/database.h"

namespace playdock::store {

// One tab of a player's session, as kept while the program runs and opened again at the next start.
struct SessionTab {
  std::string url;
  std::string address_id;      // the catalogue address it was opened from; "0" for none
  std::string account_id;      // the saved account it is logged in with; empty: anonymous
  std::string caption;         // the tab's full title
  bool caption_fixed = false;  // named by the person: its pages no longer rename it
  bool locked = false;
  std::string password_hash;    // a salted hash of the tab's protection; empty: not protected
  std::int64_t refresh_ms = 0;  // the tab's timed refresh; 0: off
  bool muted = false;
  bool operator==(const SessionTab&) const = default;
};

struct Session {
  std::vector<SessionTab> tabs;
  int active = -1;  // index into tabs; -1: none of them (the homepage was active)
  // Kept rows whose address is no web page (platform::IsPageAddress), left out as they were read.
  std::vector<std::string> refused_urls;
  bool operator==(const Session&) const = default;
};

// The refresh intervals a tab can be given by the person: a kept one outside them is brought within.
inline constexpr std::int64_t kShortestRefreshMs = 10'000;
inline constexpr std::int64_t kLongestRefreshMs = 2'147'483'000;

// Replaces the kept session with `session`, in one transaction: a crash keeps the old one or the new one.
void WriteSession(Database& db, const Session& session);
// The kept session; a row that cannot be read (written by hand, cut short) is left out, and so is one of
// an address that is no web page. Ids that are no record ids make the tab anonymous and of no address.
Session ReadSession(Database& db);

// Whether the program is running: set once a run has started, cleared when it ends normally. Found set at
// start, the last run crashed or was killed.
bool ReadSessionRunning(Database& db);
void WriteSessionRunning(Database& db, bool running);

// "设置": open the last session's pages at start after a normal exit (by default), and play only the
// active tab's sound (off by default).
bool ReadRestoreSession(Database& db);
void WriteRestoreSession(Database& db, bool restore);
bool ReadActiveSoundOnly(Database& db);
void WriteActiveSoundOnly(Database& db, bool only_active);

}  // namespace playdock::store
