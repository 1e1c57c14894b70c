#include "platform/settings.h"

#include <cstdlib>

namespace playdock::platform {
namespace {

struct SettingInfo {
  const char* variable;
  const char* fallback;
  // Address values lose their trailing slashes; the others are returned as written.
  bool is_address;
};

// The maker's real addresses are not known to this build; the reserved ".example" domain never
// resolves, so an unconfigured program fails visibly instead of reaching a stranger's server.
SettingInfo Info(Setting setting) {
  switch (setting) {
    case Setting::kSite:
      return {"PLAYDOCK_SITE", "http://www.velkor.example", true};
    case Setting::kForum:
      return {"PLAYDOCK_FORUM", "http://bbs.velkor.example", true};
    case Setting::kMiniGame:
      return {"PLAYDOCK_MINIGAME", "http://minigame.velkor.example", true};
    case Setting::kUpdate:
      return {"PLAYDOCK_UPDATE", "http://update.velkor.example", true};
    case Setting::kSearchGame:
      return {"PLAYDOCK_SEARCH_GAME", "http://search.velkor.example", true};
    case Setting::kSearchBaidu:
      return {"PLAYDOCK_SEARCH_BAIDU", "http://www.baidu.example", true};
    case Setting::kLoginPassword:
      return {"PLAYDOCK_LOGIN_PASSWORD", "580164", false};
    case Setting::kUpdateKey:
      return {"PLAYDOCK_UPDATE_KEY", "", false};
    case Setting::kPaintProgram:
      return {"PLAYDOCK_PAINT", "", false};
  }
  return {"", "", false};
}

}  // namespace

std::string SettingValue(Setting setting) {
  const SettingInfo info = Info(setting);
  std::string value = info.fallback;
  // A variable set to empty text counts as unset.
  if (const char* configured = std::getenv(info.variable); configured != nullptr && *configured != '\0') {
    value = configured;
  }
  if (info.is_address) {
    // Overrides are trimmed too: "host//" becomes "host", so appending "/path" gives a single
    // slash.
    while (!value.empty() && value.back() == '/') {
      value.pop_back();
    }
  }
  return value;
}

}  // namespace playdock::platform
