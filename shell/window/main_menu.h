#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include <memory>
#include <vector>

#include "shell/window/shell_actions.h"

namespace playdock::shell {

// The main menu of the logo button and the tray icon: settings, the network settings, clearing the
// browsing data, the about box and exit. Each item runs the window's action of the same command.
class MainMenu {
 public:
  // `with_restore` puts a first item that brings the window back, for a tray icon whose clicks only
  // open its menu.
  MainMenu(ShellActions& actions, bool with_restore);
  ~MainMenu() { pending_.disconnect(); }
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  Gtk::Menu& Menu() { return pmMainApp; }

  // The action names the items run.
  static constexpr const char* kSettings = "settings";
  static constexpr const char* kInternetOptions = "internet-options";
  static constexpr const char* kClearCache = "clear-cache";
  static constexpr const char* kAbout = "about";
  static constexpr const char* kExit = "exit";
  static constexpr const char* kRestore = "restore";

 private:
  void AddItem(const char* id, const char* caption, const char* action);
  void AddSeparator(const char* id);

  ShellActions& actions_;
  Gtk::Menu pmMainApp;
  sigc::connection pending_;
};

}  // namespace playdock::shell
