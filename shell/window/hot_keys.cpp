/*
 * Binds two desktop-wide keys through keybinder and turns their presses into signals. Register
 * notes in bound_ what it grabbed, Unregister works through that list, and the static OnKey finds
 * its object through the user data pointer.
 */
#include "shell/window/hot_keys.h"

#include <keybinder.h>

#include <algorithm>
#include <cstring>

#include "platform/callbacks.h"

namespace playdock::shell {

// The library holds a raw pointer to this object, so the keys must be unbound before it goes.
HotKeys::~HotKeys() { Unregister(); }

std::vector<std::string> HotKeys::Register() {
  static const bool initialised = [] {
    keybinder_init();
    return true;
  }();
  (void)initialised;
  std::vector<std::string> refused;
  for (const char* key : {kTrayKey, kCaptureKey}) {
    // A key already held is skipped, so calling Register again tries just the ones that were
    // refused and binds none twice.
    if (std::find(bound_.begin(), bound_.end(), key) != bound_.end()) {
      continue;
    }
    if (keybinder_bind(key, &HotKeys::OnKey, this) != FALSE) {
      bound_.emplace_back(key);
    } else {
      refused.emplace_back(key);
    }
  }
  return refused;
}

void HotKeys::Unregister() {
  for (const std::string& key : bound_) {
    keybinder_unbind(key.c_str(), &HotKeys::OnKey);
  }
  bound_.clear();
}

void HotKeys::OnKey(const char* keystring, void* self) {
  platform::NoThrowCallback("hot key", [&] {
    auto* keys = static_cast<HotKeys*>(self);
    if (std::strcmp(keystring, kTrayKey) == 0) {
      keys->tray_key_.emit();
    } else if (std::strcmp(keystring, kCaptureKey) == 0) {
      keys->capture_key_.emit();
    }
  });
}

std::uint32_t HotKeys::EventTime() { return keybinder_get_current_event_time(); }

std::string HotKeyText(const std::string& key) {
  if (key == HotKeys::kTrayKey) {
    return "Ctrl+B";
  }
  if (key == HotKeys::kCaptureKey) {
    return "Alt+B";
  }
  return key;
}

}  // namespace playdock::shell
