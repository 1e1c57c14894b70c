#pragma once

#include <string>

namespace playdock::platform {

// Settings of the implementation: compiled-in defaults, each overridable by its environment variable, so
// that tests and the demo can point the program at servers on this machine. There is no config file.
enum class Setting {
  kSite,           // PLAYDOCK_SITE: the maker's web site (start page, news, site search, mini window)
  kForum,          // PLAYDOCK_FORUM
  kMiniGame,       // PLAYDOCK_MINIGAME
  kUpdate,         // PLAYDOCK_UPDATE: update server
  kSearchGame,     // PLAYDOCK_SEARCH_GAME
  kSearchBaidu,    // PLAYDOCK_SEARCH_BAIDU
  kLoginPassword,  // PLAYDOCK_LOGIN_PASSWORD: key of the saved login fields
  kUpdateKey,      // PLAYDOCK_UPDATE_KEY: public key that update manifests are signed with
  kPaintProgram,   // PLAYDOCK_PAINT: empty means the desktop's default opener
};

// The setting's value; base addresses never end in "/".
std::string SettingValue(Setting setting);

}  // namespace playdock::platform
