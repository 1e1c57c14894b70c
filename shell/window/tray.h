#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/statusicon.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

namespace playdock::shell {

// The program's icon in the desktop's notification area, and minimising into it. Where the desktop has
// a StatusNotifier watcher the icon is an item of that kind (its menu shows on a click); else it is an
// icon of the older system tray (a double click restores, a right click shows the menu). Where neither
// exists, minimising to the tray only minimises the window to the task bar, so that there is always a
// way back.
class Tray {
 public:
  // `menu` is the main menu shown from the icon; `item_menu` the same commands with a first entry that
  // restores the window, for the StatusNotifier item, whose clicks only open its menu.
  Tray(Gtk::Window& window, Gtk::Menu& menu, Gtk::Menu& item_menu, const std::string& icon_file);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // Hides the program into the tray (or minimises it where there is none).
  void MinimizeApp();
  // Shows it again in front.
  void RestoreApp();
  bool InTray() const { return in_tray_; }

  enum class Kind { kStatusNotifier, kStatusIcon, kTaskBar };
  // Where minimising goes now: a tray can appear and disappear while the program runs.
  Kind Current() const;

  // The window was minimised or shown again by other means (the task bar, the window manager): where
  // there is a tray, a minimised window goes into it; the in-tray flag follows either way.
  void WindowStateChanged(bool iconified);

  // The program's windows other than the main window follow these (the mini window).
  sigc::signal<void()>& signal_minimize_app() { return minimize_app_; }
  sigc::signal<void()>& signal_restore_app() { return restore_app_; }

 private:
  void rayMainMinimizeApp() { in_tray_ = true; }
  void rayMainRestoreApp() { in_tray_ = false; }
  bool StatusNotifierConnected() const;

  Gtk::Window& window_;
  Gtk::Menu& menu_;
  Glib::RefPtr<Gtk::StatusIcon> icon_;
  void* indicator_ = nullptr;  // the StatusNotifier item, where the desktop has a watcher
  bool in_tray_ = false;
  bool hidden_ = false;
  sigc::signal<void()> minimize_app_;
  sigc::signal<void()> restore_app_;
};

}  // namespace playdock::shell
