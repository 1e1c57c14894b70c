#pragma once

#include <sigc++/connection.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "shell/opening/game_opener.h"
#include "shell/session/session_keeper.h"
#include "shell/tabs/status_bar.h"
#include "shell/tabs/tab_strip.h"
#include "store/session_queries.h"

namespace playdock::shell {

inline constexpr const char* kAskRestoreText = "上次没有正常退出，是否恢复上次打开的页面？";
// "正在恢复 3/8" while the third of eight pages is opened again.
std::string RestoringText(std::size_t opened, std::size_t count);

// Opens the last session's tabs again at the start: the active one first, then the others one at a time,
// each once the window has had its turn, in their old order and with the same accounts. After a run that
// did not end normally it asks first; after a normal one it follows the "设置" choice.
class SessionRestore {
 public:
  SessionRestore(store::Database& db, TabStrip& tabs, GameOpener& opener, StatusBar& status,
                 SessionKeeper& keeper)
      : db_(db), tabs_(tabs), opener_(opener), status_(status), keeper_(keeper) {}
  ~SessionRestore() { next_.disconnect(); }
  SessionRestore(const SessionRestore&) = delete;
  SessionRestore& operator=(const SessionRestore&) = delete;

  // Notes that this run has begun, then restores what the last one left (or lets the keeper go on).
  void Begin();
  bool Running() const { return next_.connected(); }
  // The program ends: no further tab is opened, and what was kept is left as it was.
  void Stop();
  // A tab is back, with what was kept of it (its sound setting among that).
  sigc::signal<void(N_TRzTabSheet&)>& signal_tab_restored() { return tab_restored_; }
  // Every tab has been opened again.
  sigc::signal<void()>& signal_done() { return done_; }

 private:
  void OpenNext();
  void Apply(N_TRzTabSheet& tab, const store::SessionTab& kept);
  // Between the restored tabs before and after it in the session's order.
  void Place(N_TRzTabSheet& tab, std::size_t index);
  void Done();
  // Says which kept address was not opened, once.
  void ShowRefused();

  store::Database& db_;
  TabStrip& tabs_;
  GameOpener& opener_;
  StatusBar& status_;
  SessionKeeper& keeper_;
  store::Session session_;
  std::vector<std::string> refused_;
  std::vector<std::size_t> order_;
  std::size_t next_index_ = 0;
  std::vector<std::optional<TabId>> opened_;
  sigc::connection next_;
  sigc::signal<void(N_TRzTabSheet&)> tab_restored_;
  sigc::signal<void()> done_;
};

}  // namespace playdock::shell
