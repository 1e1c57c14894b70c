#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace playdock::testing {

// What a person (or a screen reader) finds of one control through the accessibility tree.
struct AccessibleControl {
  std::string role;  // the role's name, such as "push button" or "label"
  std::string name;  // what the control shows
  std::string id;    // the control's name in the program
};

// The names of controls, for the messages of failed tests: "[a] [b] ".
std::string Names(const std::vector<AccessibleControl>& controls);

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

  // How a control is picked out: by its accessible name, by the start of it, or by its accessible id.
  enum class By { kName, kNamePrefix, kId };
  struct Target {
    std::string role;
    std::string text;
    By by = By::kName;
    // When not empty: the first match that comes after a control of this name, in the tree's order (the
    // "添加新地址" row under one particular game).
    std::string after;
    // The control named in `after` is matched by the start of its name (a tab that shows its title cut),
    // and only with this role when one is given.
    bool after_prefix = false;
    std::string after_role;
    // For a click: this many pixels right of the control's right edge (left when negative) instead of
    // its middle; for what is drawn beside a control but not in the tree (a tab's close button).
    int beyond_right = 0;
  };
  std::optional<AccessibleControl> Find(pid_t pid, const Target& target, std::chrono::milliseconds timeout);
  // A real click of the mouse (button 1 or 3) in the middle of the control, as a person clicks.
  bool Click(pid_t pid, const Target& target, int button, std::chrono::milliseconds timeout);
  // Waits until that control is on the screen (shown, and all that holds it).
  bool WaitForShowing(pid_t pid, const Target& target, std::chrono::milliseconds timeout);
  // Whether that window is minimised (nothing when it cannot be found).
  std::optional<bool> Iconified(pid_t pid, const Target& target);
  // Whether that check box or check menu item is checked (nothing when it cannot be found in time).
  std::optional<bool> Checked(pid_t pid, const Target& target, std::chrono::milliseconds timeout);
  // Waits until that control has the keyboard focus.
  bool WaitForFocus(pid_t pid, const Target& target, std::chrono::milliseconds timeout);
  // Types the text with the keyboard into whatever has the focus, as a person types (ASCII).
  bool Type(const std::string& text);
  // Presses and releases one key (an X key symbol, such as 0xff08 for BackSpace) `times` times.
  bool PressKey(unsigned key_symbol, int times = 1);
  // Presses a key with a modifier held (X key symbols, such as 0xffe3 Control_L and 0x62 "b"), as a person
  // does for a shortcut; it reaches whoever holds the key, the desktop-wide grabs included.
  bool PressChord(unsigned modifier_symbol, unsigned key_symbol);
  // Replaces the text of an editable control.
  bool SetText(pid_t pid, const Target& target, const std::string& text, std::chrono::milliseconds timeout);
  // Every control of that role the program shows now (for messages of failed tests).
  std::vector<AccessibleControl> All(pid_t pid, const std::string& role);

 private:
  bool WaitForState(pid_t pid, const Target& target, int state, std::chrono::milliseconds timeout);

 public:
  // Performs the control's first action (a button's press, a menu item's click), or the action of that
  // name (a tree row's "expand or contract").
  bool Act(pid_t pid, const Target& target, std::chrono::milliseconds timeout);
  bool Act(pid_t pid, const Target& target, const std::string& action, std::chrono::milliseconds timeout);
  // The text a control holds (an edit box's, a page's input's); nothing when there is no such control.
  std::optional<std::string> Text(pid_t pid, const Target& target, std::chrono::milliseconds timeout);

  // Where a control is on the screen.
  struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  std::optional<Rect> Extents(pid_t pid, const Target& target, std::chrono::milliseconds timeout);
  // The mouse as a person moves it, at a place on the screen: "abs" moves there, "b1p" / "b1r" press and
  // release the left button there.
  bool Mouse(int x, int y, const std::string& what);
};

}  // namespace playdock::testing
