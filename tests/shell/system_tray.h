#pragma once

#include <glibmm/miscutils.h>
#include <signal.h>

#include "platform/processes.h"

namespace playdock::testing {

// A desktop panel with a system tray, as many desktops have, for as long as the object lives.
class SystemTray {
 public:
  SystemTray()
      : panel_(platform::ChildProcess::Spawn(
            {.argv = {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                      "120", "--height", "24"},
             .program = Glib::find_program_in_path("trayer")})) {}
  ~SystemTray() {
    kill(panel_.Pid(), SIGTERM);
    panel_.Wait();
  }
  SystemTray(const SystemTray&) = delete;
  SystemTray& operator=(const SystemTray&) = delete;

 private:
  platform::ChildProcess panel_;
};

}  // namespace playdock::testing
