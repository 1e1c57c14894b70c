#pragma once

#include <sigc++/signal.h>

#include <cstdint>
#include <string>
#include <vector>

namespace playdock::shell {

// The two keys that reach the program from anywhere on the desktop: Ctrl+B sends it to the tray and
// brings it back, Alt+B takes a quick screenshot.
class HotKeys {
 public:
  HotKeys() = default;
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Grabs both keys. A key that another program holds simply does not work here; the keys that could not
  // be grabbed are returned, so that the user can be told once.
  std::vector<std::string> Register();
  // Lets go of the keys (also done when the object goes).
  void Unregister();

  // The X server time of the key press being handled (for grabs and pop-ups that a key starts).
  static std::uint32_t EventTime();

  sigc::signal<void()>& signal_tray_key() { return tray_key_; }
  sigc::signal<void()>& signal_capture_key() { return capture_key_; }

  static constexpr const char* kTrayKey = "<Ctrl>B";
  static constexpr const char* kCaptureKey = "<Alt>B";

 private:
  static void OnKey(const char* keystring, void* self);

  std::vector<std::string> bound_;
  sigc::signal<void()> tray_key_;
  sigc::signal<void()> capture_key_;
};

// How a key of HotKeys is written for a person.
std::string HotKeyText(const std::string& key);

}  // namespace playdock::shell
