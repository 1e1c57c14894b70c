#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/contract/shell_window.h"
#include "platform/glib_ptr.h"
#include "platform/x11_windows.h"

namespace playdock::host {

// What the watchdog saw in one look at the display.
struct ShellWindowsSeen {
  std::int32_t announced = 0;    // the shell's window as announced; 0 before the announcement
  bool announced_there = false;  // that window exists with the shell window's class and caption
  bool any_there = false;        // some window of that class and caption exists
};

// True when the shell counts as alive: the announced window is there, whatever other shells of the same
// user (each with its own folders) show on the display; before any announcement, as long as no shell
// window shows that nobody announced. A negative announcement never counts.
bool ShellCountsAsAlive(const ShellWindowsSeen& seen);

// The host's main form. It never shows a window: the host's browsers appear inside the shell's tabs.
// It keeps the log of failures nobody waits for, and a watchdog that halts the host within about a
// second once the shell's main window is gone.
class TFrmClient {
 public:
  // `announced` reads the shell's main window handle as the shell set it (0 until then); `halt` ends
  // the process.
  TFrmClient(std::function<std::int32_t()> announced, std::function<void()> halt);
  ~TFrmClient();
  TFrmClient(const TFrmClient&) = delete;
  TFrmClient& operator=(const TFrmClient&) = delete;

  void ApplicationEvents1Exception(const std::string& message) { mmoLog.push_back(message); }
  const std::vector<std::string>& Log() const { return mmoLog; }

  // One watchdog tick (run every second by the timer).
  void tmrFindServerTimer();

 private:
  std::function<std::int32_t()> announced_;
  std::function<void()> halt_;
  platform::X11Windows windows_;
  std::vector<std::string> mmoLog;
  platform::SourceId tmrFindServer;
};

}  // namespace playdock::host
