#pragma once

#include <cstdint>
#include <string>

namespace playdock::shell {

// A tab's identity: given once and never again for the program's life, so that work deferred past an
// event (an activation from idle, a menu, an overview cell, the answer of a host call that served other
// events) finds its tab again or learns that it is gone, never a newer tab in its place.
enum class TabId : std::uint64_t {};

// The catalogue address of a page opened from no address (the address bar, a favourite, a new window of
// such a page), or of one whose address was deleted.
inline constexpr const char* kNoAddressId = "0";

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
  // A login to fill once the page is first shown (armed by the opener), and the account's name, which
  // the tab's hint carries.
  bool LoginAcc = false;
  std::string LoginInfo;
  std::string LoginUser;
  bool TabLocked = false;
  std::string TabPassword;
  bool AllowChangeCaption = true;
};

}  // namespace playdock::shell
