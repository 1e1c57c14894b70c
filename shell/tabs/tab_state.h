#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/tabs/network_route.h"
#include "shell/tabs/tab_protection.h"

namespace playdock::shell {

// A tab's identity: given once and never again for the program's life, so that work deferred past an
// event (an activation from idle, a menu, an overview cell, the answer of a host call that served other
// events) finds its tab again or learns that it is gone, never a newer tab in its place.
enum class TabId : std::uint64_t {};

// The catalogue address of a page opened from no address (the address bar, a favourite, a new window of
// such a page), or of one whose address was deleted.
inline constexpr const char* kNoAddressId = "0";

// The tab's speaker and its menu item: what a click does.
inline constexpr const char* kMuteCaption = "静音";
inline constexpr const char* kUnmuteCaption = "取消静音";

// What the shell keeps of a tab's page beside the page itself.
struct TabState {
  // The profile folder the tab's host was started with, as the user's settings name it.
  std::string ProfileFolder;
  // The address of the last page the tab was told of: where a reload after a lost host goes.
  std::string LastUrl;
  // The catalogue address the page was opened from; kNoAddressId for none.
  std::string GameUrlID;
  // The saved account the tab was opened with (empty for none), and whether that account's pages run at
  // full speed while they are not on the screen.
  std::string AccountId;
  bool RunsInBackground = false;
  // The route of the tab's host: its account's proxy when the host was started, or the system's settings.
  NetworkRoute Route;
  // A login to fill as the account's pages show (armed by the opener), and the account's name, which
  // the tab's hint carries.
  bool LoginAcc = false;
  std::string LoginInfo;
  std::string LoginUser;
  // Where the login was saved: it goes into pages of that origin only.
  std::string LoginOrigin;
  // A login in steps: how many of LoginInfo's fields each page fills, in order (empty: one page), the step
  // the next page fills, and how many more pages may show before the fill gives the step up.
  std::vector<std::size_t> LoginSteps;
  std::size_t LoginStep = 0;
  int LoginPagesLeft = 0;
  // The form is sent once its step is filled ("自动登录").
  bool AutoLogin = false;
  bool TabLocked = false;
  TabProtection TabPassword;
  bool AllowChangeCaption = true;
  // The page's sound is off for this tab alone (the person's choice, kept with the session).
  bool Muted = false;
  // Whether the tab is one of the player's session, opened again at the next start: all but the
  // homepage the start itself opens.
  bool KeptInSession = true;
};

}  // namespace playdock::shell
