#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/kit/bounds.h"
#include "shell/side/mini_window.h"
#include "shell/side/shell_web.h"

namespace playdock::shell {

// The maker's mini homepage over the main window: made when the program has started, it shows the maker's
// page a second later in the middle of the main window; it goes into the tray with the window and comes
// back with it, and it goes for good once it is closed.
class MiniHomepage {
 public:
  // `web`: the shell's own browsing, which the page runs in; `owner`: where the main window is;
  // `in_tray`: whether the main window is in the tray now.
  MiniHomepage(std::function<ShellWeb&()> web, std::function<Bounds()> owner, std::function<bool()> in_tray);
  ~MiniHomepage();
  MiniHomepage(const MiniHomepage&) = delete;
  MiniHomepage& operator=(const MiniHomepage&) = delete;

  // Makes the window; it shows the page a second later.
  void Start();
  // The window while it exists: from Start until it is closed.
  TFrmMin* Window() { return window_.get(); }
  // An address the page opens, for a tab.
  sigc::signal<void(const std::string&)>& signal_open() { return open_; }

  // The main window went into the tray, or came back from it.
  void MainWindowMinimised();
  void MainWindowRestored();
  // The program ends: nothing of it stays on the screen.
  void Hide();
  // Gone at once (the main window goes).
  void Drop();

 private:
  void Show();

  std::function<ShellWeb&()> web_;
  std::function<Bounds()> owner_;
  std::function<bool()> in_tray_;
  std::unique_ptr<TFrmMin> window_;
  sigc::connection show_later_;
  // It went with the main window into the tray (or was due while it was there) and comes back with it.
  bool in_tray_with_window_ = false;
  sigc::signal<void(const std::string&)> open_;
};

}  // namespace playdock::shell
