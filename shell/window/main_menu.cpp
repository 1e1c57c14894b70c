/*
 * Builds the application menu and turns a chosen item into a named command for ShellActions. The
 * constructor sets the order of the entries, and AddItem gives each item a handler that schedules
 * its command in the main loop instead of running it directly.
 */
#include "shell/window/main_menu.h"

#include <glibmm/main.h>

#include "startup/accessible.h"

namespace playdock::shell {

MainMenu::MainMenu(ShellActions& actions, bool with_restore) : actions_(actions) {
  startup::SetAccessibleId(pmMainApp, "pmMainApp");
  // Restore and its line come first, and only in a menu that was asked to have them.
  if (with_restore) {
    AddItem("miRestore", "显示主窗口", kRestore);
    AddSeparator("miRestoreLine");
  }
  AddItem("N15", "设置", kSettings);
  AddSeparator("N14");
  AddItem("Internet1", "Internet选项", kInternetOptions);
  AddItem("N10", "清理系统缓存", kClearCache);
  AddSeparator("N9");
  AddItem("N5", "关于", kAbout);
  AddSeparator("N3");
  AddItem("N2", "退出", kExit);
  pmMainApp.show_all();
}

void MainMenu::AddItem(const char* id, const char* caption, const char* action) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>(caption);
  startup::SetAccessibleId(*item, id);
  // From idle, so that a dialog the command opens does not run inside the menu's own event.
  item->signal_activate().connect([this, name = std::string(action)] {
    // All items share one pending command: a second choice made before the idle callback runs
    // replaces the first.
    pending_.disconnect();
    pending_ = Glib::signal_idle().connect([this, name] {
      actions_.Activate(name);
      return false;
    });
  });
  pmMainApp.append(*item);
}

void MainMenu::AddSeparator(const char* id) {
  auto* line = Gtk::make_managed<Gtk::SeparatorMenuItem>();
  startup::SetAccessibleId(*line, id);
  pmMainApp.append(*line);
}

}  // namespace playdock::shell
