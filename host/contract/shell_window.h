#pragma once

namespace playdock::host {

// The shell's main window as its hosts find it: by window class and caption. The caption never changes
// (page titles go to a label inside the window), so that the hosts' watchdog always finds it.
inline constexpr const char* kShellWindowClass = "TFrmMultOpenApp";
inline constexpr const char* kShellWindowCaption = "Velkor网页游戏专用浏览器";

}  // namespace playdock::host
