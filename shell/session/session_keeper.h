#pragma once

#include <sigc++/connection.h>

#include <vector>

#include "shell/tabs/tab_strip.h"
#include "store/database.h"
#include "store/session_queries.h"

namespace playdock::shell {

// Keeps the player's session in the database as it changes: every tab of it (address, account, caption,
// place, lock, protection, refresh, sound) and which one is active. A change is written once the event
// that made it is over, in one transaction; changes made through menus are found by a light look every
// second, written only when something differs. It starts held: until the start has read the last session,
// the tabs of this run must not overwrite it.
class SessionKeeper {
 public:
  SessionKeeper(store::Database& db, TabStrip& tabs);
  ~SessionKeeper();
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  // The session as the tabs are now.
  store::Session Collect();
  // Writes at once when the tabs differ from what was written last.
  void Flush();
  // Nothing is written while held: the tabs of a restore still on their way, the tabs an exit closes.
  void Hold() { held_ = true; }
  void Resume();
  bool Held() const { return held_; }
  // The program ends normally: what is written stays the session, and the next start knows the run ended.
  void Finish();
  // A change is coming: written once the current event is over.
  void Changed();

 private:
  store::Database& db_;
  TabStrip& tabs_;
  store::Session written_;
  bool failing_ = false;  // the last write failed (said once)
  bool written_once_ = false;
  bool held_ = true;
  sigc::connection pending_;
  sigc::connection look_;
  std::vector<sigc::connection> watches_;
};

}  // namespace playdock::shell
