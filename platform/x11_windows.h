#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace playdock::platform {

// Window handles are X11 window ids: 32-bit values that any process of the display can use.
using WindowId = std::uint32_t;

struct WindowSize {
  int width = 0;
  int height = 0;
};

// A connection of our own to the X display named by DISPLAY, for looking at other processes' windows.
// Everything here answers "not found" when there is no display.
class X11Windows {
 public:
  X11Windows();
  ~X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // The first top-level window (a client window, below any window-manager frame) whose class is
  // `window_class` and whose caption is `caption`; 0 when there is none. The window manager's client
  // list is looked at first, then the whole window tree (for windows no window manager lists).
  WindowId FindTopLevel(std::string_view window_class, std::string_view caption);

  // Whether `window` exists and is a window of that class and caption (as FindTopLevel would find it).
  bool IsWindowOf(WindowId window, std::string_view window_class, std::string_view caption);

  // The size of a window; nothing when the window does not exist (any more).
  std::optional<WindowSize> Size(WindowId window);

 private:
  void* display_ = nullptr;  // Display*, kept out of this header
};

// Windows of other processes (a host's browser inside a tab) can vanish at any moment, and the toolkit
// reports a request on a vanished window as a fatal error. After the toolkit has opened the display, this
// lets BadWindow errors pass and hands every other error to the toolkit's own handler.
void ToleratePeerWindowErrors();

}  // namespace playdock::platform
