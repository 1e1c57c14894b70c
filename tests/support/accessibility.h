#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace playdock::testing {

// What a person (or a screen reader) finds of one control through the accessibility tree.
struct AccessibleControl {
  std::string role;  // the role's name, such as "push button" or "label"
  std::string name;  // what the control shows
  std::string id;    // the control's name in the program
};

// The desktop's accessibility tree, seen as a screen reader sees it (AT-SPI over the session bus), for
// driving real program windows. Controls are matched by their accessible name or id.
class AccessibilityTree {
 public:
  AccessibilityTree();

  // Waits until the program with process id `pid` shows a control of that role whose name (or, with
  // `by_id`, accessible id) is `text`; nothing when none appears in time.
  std::optional<AccessibleControl> Find(pid_t pid, const std::string& role, const std::string& text,
                                        bool by_id, std::chrono::milliseconds timeout);
  // Presses that control (its first action); false when it is not there or cannot be pressed.
  bool Press(pid_t pid, const std::string& role, const std::string& name, std::chrono::milliseconds timeout);
};

}  // namespace playdock::testing
