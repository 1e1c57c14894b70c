/*
 * Mirrors the open tabs into the database. Tab signals queue one write for when the event loop is
 * idle, a timer looks every second for changes no signal told of, and both end in Flush. Flush
 * takes a fresh snapshot and writes it only when it differs from the last one written. While held_
 * is set, as it is from construction, no tabs are written.
 */
#include "shell/session/session_keeper.h"

#include <glibmm/main.h>

#include <iostream>

namespace playdock::shell {

SessionKeeper::SessionKeeper(store::Database& db, TabStrip& tabs) : db_(db), tabs_(tabs) {
  watches_.push_back(tabs_.signal_tab_added().connect([this](N_TRzTabSheet*) { Changed(); }));
  watches_.push_back(tabs_.signal_tab_removed().connect([this](N_TRzTabSheet*) { Changed(); }));
  watches_.push_back(tabs_.signal_tab_moved().connect([this] { Changed(); }));
  watches_.push_back(tabs_.signal_active_changed().connect([this](N_TRzTabSheet*) { Changed(); }));
  look_ = Glib::signal_timeout().connect_seconds(
      [this] {
        Flush();
        return true;
      },
      1);
}

SessionKeeper::~SessionKeeper() {
  pending_.disconnect();
  look_.disconnect();
  for (auto& watch : watches_) {
    watch.disconnect();
  }
}

store::Session SessionKeeper::Collect() {
  store::Session session;
  for (int i = 0; i < tabs_.Count(); ++i) {
    N_TRzTabSheet* tab = tabs_.At(i);
    if (tab == nullptr || !tab->State().KeptInSession) {
      continue;
    }
    const TabState& state = tab->State();
    // The index counts kept tabs only and is taken before the push: with A, B, C open, B not kept
    // and C active, it is 1, not 2.
    if (tabs_.IsActive(*tab)) {
      session.active = static_cast<int>(session.tabs.size());
    }
    session.tabs.push_back({.url = state.LastUrl,
                            .address_id = state.GameUrlID.empty() ? kNoAddressId : state.GameUrlID,
                            .account_id = state.AccountId,
                            .caption = tab->Hint(),
                            .caption_fixed = !state.AllowChangeCaption,
                            .locked = state.TabLocked,
                            .password_hash = state.TabPassword.Hash(),
                            .refresh_ms = tab->RefreshInterval().value_or(0),
                            .muted = state.Muted});
  }
  return session;
}

void SessionKeeper::Changed() {
  // A write already queued will collect the tabs when it runs, so it covers this change too.
  if (held_ || pending_.connected()) {
    return;
  }
  // Removal is told before the tab leaves: written once the change is over, once for a run of changes.
  pending_ = Glib::signal_idle().connect([this] {
    Flush();
    return false;
  });
}

void SessionKeeper::Flush() {
  pending_.disconnect();
  if (held_) {
    return;
  }
  store::Session now = Collect();
  // The first write is made even with no tabs open: an empty snapshot would equal the initial
  // written_ while the database may still hold older tabs.
  if (written_once_ && now == written_) {
    return;
  }
  try {
    store::WriteSession(db_, now);
    // Updated only after the write succeeded, so a failed one still differs and the timer tries
    // again.
    written_ = std::move(now);
    written_once_ = true;
    failing_ = false;
  } catch (const store::DatabaseError& error) {
    // Kept for the next change: the database may be busy for a moment. Said once, not at every try.
    if (!failing_) {
      std::cerr << "playdock: the open pages could not be kept: " << error.what() << '\n';
    }
    failing_ = true;
  }
}

void SessionKeeper::Resume() {
  held_ = false;
  Flush();
}

void SessionKeeper::Finish() {
  // Must come before the hold, which would turn it into a no-op. If already held, the stored
  // session stays as it is.
  Flush();
  held_ = true;
  look_.disconnect();
  try {
    store::WriteSessionRunning(db_, false);
  } catch (const store::DatabaseError& error) {
    std::cerr << "playdock: the end of the run could not be noted: " << error.what() << '\n';
  }
}

}  // namespace playdock::shell
