#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <memory>

#include "host/shell_window.h"
#include "shell/tabs/game_tab.h"
#include "shell/tabs/open_game.h"
#include "shell/tabs/web_events.h"
#include "startup/profile.h"

namespace playdock::shell {

// Caption and window class by which browser hosts find the shell's main window.
inline constexpr const char* kMainWindowCaption = host::kShellWindowCaption;
inline constexpr const char* kMainWindowClass = host::kShellWindowClass;

// The shell's main window: the title label, the tab strip with the pages, and the status bar with the
// page's progress and status text.
class TFrmMultOpenApp : public Gtk::Window {
 public:
  explicit TFrmMultOpenApp(store::Database& db);
  ~TFrmMultOpenApp() override;

  // The window handle announced to hosts.
  std::int32_t WindowHandle();

  N_TRzTabSheet& NewGameTab();
  GameOpener& Opener() { return opener_; }
  TWebEvents& Events() { return events_; }

  Gtk::Label lblTitle;
  Gtk::Notebook pcMain;
  Gtk::Box sbWeb{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::ProgressBar psWeb;
  Gtk::Label spText;

 private:
  TabContext Context();
  // The strip's tab change: the active tab's title goes to the title label and its browser fills the tab.
  void pcMainChange();
  // A tab for a page's new window: at the end of the strip, not activated.
  N_TRzTabSheet& NewWindowTab();

  Gtk::Box pnlMain{Gtk::ORIENTATION_VERTICAL};
  sigc::connection switch_page_;
  sigc::connection pending_change_;
  TWebEvents events_{pcMain, psWeb, spText};
  startup::ProfileRedirection redirection_;
  GameOpener opener_;
};

}  // namespace playdock::shell
