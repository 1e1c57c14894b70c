#pragma once

#include <glibmm/main.h>

#include <cstddef>
#include <string>
#include <vector>

#include "shell/accounts/login_info.h"
#include "shell/tabs/game_tab.h"
#include "shell/tabs/status_bar.h"
#include "shell/tabs/tab_strip.h"
#include "store/account_queries.h"
#include "store/database.h"

namespace playdock::shell {

// A tab's saved login goes into its pages only on the site it was saved on, one page of it at a time.
// The opener arms it (ArmLogin); then every top page the tab shows is a chance for the step due: the
// fields of that step that the page has are typed in, each on its own, and the ones it lacks are said
// once; a page of another origin, or one with none of the step's fields (no login page, or one still
// to come), lets a few more pages come before the login is given up. With "自动登录" the form is sent
// once its step is in.
inline constexpr int kLoginPagesPerStep = 4;
inline constexpr const char* kMissingFieldsText = "页面中没有找到这些已保存的输入框：";

// Arms the tab's login with `account` (its fields, origin, steps and "自动登录"), for a page at `url`:
// a page of another origin (a tab restored or reloaded on another site) opens without it.
void ArmLogin(TabState& state, store::Database& db, const store::TUser& account, const std::string& url);
// Arms the tab's login again for its next pages, from its first step, when `url` is of its origin.
void RearmLogin(TabState& state, const std::string& url);

// The steps of a login: the fields split by the step counts. Counts that do not add up to the fields
// (a text written by hand) make one step of them all.
std::vector<std::vector<LoginField>> LoginStepsOf(const std::vector<LoginField>& fields,
                                                  const std::vector<std::size_t>& counts);
// "1,1" as counts; nothing for an empty or unreadable text.
std::vector<std::size_t> ParseLoginSteps(const std::string& text);

// Fills armed logins into the tabs' pages as they are shown.
class LoginFiller {
 public:
  LoginFiller(TabStrip& tabs, StatusBar& status) : tabs_(tabs), status_(status) {}
  ~LoginFiller() { idle_.disconnect(); }
  LoginFiller(const LoginFiller&) = delete;
  LoginFiller& operator=(const LoginFiller&) = delete;

  // A tab's top page was shown. Its fill waits on the host, so it runs from idle, never inside the
  // handlers of that event.
  void DocumentShown(N_TRzTabSheet& tab);

 private:
  void FillPending();
  void Fill(TabId id);

  TabStrip& tabs_;
  StatusBar& status_;
  std::vector<TabId> pending_;
  sigc::connection idle_;
};

}  // namespace playdock::shell
