#pragma once

#include <gtkmm/window.h>

#include <chrono>
#include <string>

#include "shell/tabs/tab_strip.h"
#include "shell/window/hot_keys.h"
#include "shell/window/scratch_data.h"
#include "store/database.h"

namespace playdock::shell {

// What the program does on its way out: the window goes, the hot keys are let go, every tab's browser and
// host are released (a host that does not answer is ended), and the scratch data is deleted.
class ExitCleanup {
 public:
  ExitCleanup(TabStrip& tabs, HotKeys& keys, store::Database& db) : tabs_(tabs), keys_(keys), db_(db) {}

  // Runs the clean-up once; false for a second request while (or after) it runs.
  bool actAppHaltExecute(Gtk::Window& window);
  bool Halting() const { return halting_; }
  // The last thing of a normal exit: a copy of the user's data, once a day, for a start that finds the
  // database damaged.
  void BackUpData();

  // How long a host gets to answer a call during exit, and to end after its release.
  static constexpr std::chrono::milliseconds kHostAnswerLimit{1500};
  static constexpr std::chrono::milliseconds kHostEndLimit{3000};

 private:
  void ReleaseTabs();
  bool UsedByAccount(const std::string& stored_folder);

  TabStrip& tabs_;
  HotKeys& keys_;
  store::Database& db_;
  bool halting_ = false;
};

}  // namespace playdock::shell
