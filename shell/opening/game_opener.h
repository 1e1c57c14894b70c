#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/tree_node.h"
#include "shell/tabs/game_tab.h"
#include "shell/tabs/tab_strip.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/database.h"
#include "store/session_queries.h"

namespace playdock::shell {

// Opening addresses: every open makes a new tab with a host of its own, started while the user's cookie
// and cache settings point at the open's profile folder: the account's, or a fresh anonymous one. One
// profile folder is served by one host at a time: two engines on one folder would each keep their own
// copy of its cookies and storage and overwrite each other's writes. An open (or a reload) of a folder
// that a live host already serves makes its tab in that host, which shares the account's cookies live,
// as a page's pop-up does.
class GameOpener {
 public:
  GameOpener(store::Database& db, TabStrip& tabs, startup::ProfileRedirection& redirection)
      : db_(db), tabs_(tabs), redirection_(redirection) {}

  // After a node open was recorded in the history (the history tree reloads).
  sigc::signal<void()>& signal_history_changed() { return history_changed_; }
  // An open was refused, and why (for the status bar): an address that is no web page, an account whose
  // saved proxy does not read. No tab was opened for it.
  sigc::signal<void(const std::string& text)>& signal_refused() { return failed_; }

  // Opens the address of a catalogue or history node, with the saved account `user_id` of that address
  // (logged in) or anonymously (empty, or an id the address does not have), and records the open.
  // Every open takes only web addresses (platform::IsPageAddress): nullptr for one refused.
  N_TRzTabSheet* OpenGame(const TreeNodeRecord& node, const TreeNodeRecord* parent, std::string_view user_id);

  // Opens any address anonymously, posting `post_data` with the first request when it is not empty.
  // `cache_dir` names a shared anonymous folder; empty gives a fresh one.
  N_TRzTabSheet* OpenGame(const std::string& url, const std::string& post_data, const std::string& cache_dir);

  // A tab of the last session again, at its address, without recording it in the history: logged in with
  // its account's folder while that account still exists, anonymous otherwise (never in the folder of a
  // deleted account). Made active when `activate`, else opened behind the active tab.
  // Its login is armed only where its address is of the account's origin.
  N_TRzTabSheet* RestoreTab(const store::SessionTab& kept, bool activate);

  // A quick-login menu item: its hint is the account's id. Opens the context node with that account; nothing
  // without a context node.
  N_TRzTabSheet* QuickLoginItemClick(const std::optional<ContextNode>& context, const std::string& item_hint);

  // Loads a tab's page again after its host was lost: a new host started with the tab's profile folder
  // (the same account, or the same anonymous folder) opens the tab's last address. False when the tab
  // is not lost, or no host could be started (the tab then says so).
  bool ReloadLostPage(N_TRzTabSheet& tab);

  // The anonymous folder text for a suffix ("VelkorCache\\AppTemp" + suffix, or + the tick count).
  static std::string AnonymousFolder(const std::string& suffix);

 private:
  // A tab other than `except` whose live host serves `folder`; nullptr for none.
  const N_TRzTabSheet* LiveHostOf(const std::string& folder, const N_TRzTabSheet* except) const;
  // A new host of the folder takes `route` (an account's proxy). Nothing for an address refused.
  N_TRzTabSheet* OpenInProfile(const std::string& folder, const std::string& game_url_id,
                               const std::string& url, const std::string& post_data,
                               const std::function<void(N_TRzTabSheet&)>& prepare, bool activate = true,
                               const NetworkRoute& route = {});
  // The account's network route (its proxy, or the system's settings); nothing (and said) for a saved
  // proxy that does not read.
  std::optional<NetworkRoute> AccountRoute(const store::TUser& account);
  // Arms the tab's login with `account` for its page at `url`, as a quick login does.
  void PrepareLogin(N_TRzTabSheet& tab, const store::TUser& account, const std::string& url);

  store::Database& db_;
  TabStrip& tabs_;
  startup::ProfileRedirection& redirection_;
  sigc::signal<void()> history_changed_;
  sigc::signal<void(const std::string&)> failed_;
};

}  // namespace playdock::shell
