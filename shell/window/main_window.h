#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/shell_window.h"
#include "host/t_web_control.h"
#include "shell/catalogue/catalogue_panel.h"
#include "shell/catalogue/page_to_catalogue.h"
#include "shell/history/history_panel.h"
#include "shell/tabs/address_bar.h"
#include "shell/tabs/open_game.h"
#include "shell/tabs/refresh_menu.h"
#include "shell/tabs/status_bar.h"
#include "shell/tabs/tab_menu.h"
#include "shell/tabs/tab_overview.h"
#include "shell/tabs/tab_strip.h"
#include "shell/tabs/web_events.h"
#include "shell/window/dialog_prompter.h"
#include "shell/window/shell_actions.h"
#include "startup/profile.h"

namespace playdock::shell {

// Caption and window class by which browser hosts find the shell's main window.
inline constexpr const char* kMainWindowCaption = host::kShellWindowCaption;
inline constexpr const char* kMainWindowClass = host::kShellWindowClass;
// What the window's own title bar shows when no tab has a title.
inline constexpr const char* kTitleText = "Velkor游戏盒-网页游戏专用多开浏览器";

// The shell's main window: the game catalogue on the left; on the right the title label, the tool row, the
// tab strip with the pages, and the status bar. It builds the frame, owns the parts and wires them
// together; the parts do the work.
class TFrmMultOpenApp : public Gtk::Window {
 public:
  explicit TFrmMultOpenApp(store::Database& db);
  ~TFrmMultOpenApp() override;

  // The window handle announced to hosts.
  std::int32_t WindowHandle();

  TabStrip& Tabs() { return tabs_; }
  AddressBar& Address() { return address_; }
  TabMenu& TabCommands() { return tab_menu_; }
  RefreshMenu& Refresh() { return refresh_menu_; }
  TabOverview& Overview() { return overview_; }
  ShellActions& Actions() { return actions_; }
  GameOpener& Opener() { return opener_; }
  CataloguePanel& Catalogue() { return catalogue_; }
  HistoryPanel& History() { return history_; }
  // What opens the account manager for an address (maintenance, or capture of the active tab's page):
  // the modal dialog unless replaced (by tests, which cannot answer it).
  using AccountManagerRunner = std::function<void(bool edit_mode, const std::string& address_id)>;
  void SetAccountManagerRunner(AccountManagerRunner runner) { account_manager_ = std::move(runner); }
  PageToCatalogue& PageActions() { return page_to_catalogue_; }
  // The input, address and message dialogs over this window, for the program to install as its prompter.
  DialogPrompter& Dialogs() { return dialogs_; }
  // The news page in a new tab (the home button). The first run also makes the one client object that
  // lives inside the shell for the program's life.
  void actOpenMainUrlExecute();
  bool HasInShellControl() const { return static_cast<bool>(in_shell_control_); }
  // A new blank page in a tab of its own.
  void NewBlankPage();

  // What the title label shows: the active tab's full title and the program's title, or that alone.
  std::string TitleText() const { return lblTitle.get_text(); }

 private:
  void BuildLayout();
  void Wire();
  void AddActions();
  void ShowActiveTitle(N_TRzTabSheet* active);
  // The account manager of an address: maintenance, or capture of the active tab's page.
  void OpenAccountManager(bool edit_mode, const std::string& address_id);
  // About a second after the window is made: the catalogue and the history are loaded.
  bool tmrAdTimer();

  Gtk::Box pnlAll{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box pnlMain{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box pnlTools{Gtk::ORIENTATION_HORIZONTAL, 2};
  Gtk::Button btnAddList;
  Gtk::Button btnSaveForm;
  Gtk::Label lblTitle;
  StatusBar status_;
  TabStrip tabs_;
  TWebEvents events_{tabs_, status_};
  Gtk::Overlay pnlPages;
  TabOverview overview_{tabs_};
  TabMenu tab_menu_{tabs_};
  RefreshMenu refresh_menu_{tabs_};
  AddressBar address_;
  ShellActions actions_{*this};
  std::unique_ptr<host::TWebControl> in_shell_control_;
  startup::ProfileRedirection redirection_;
  store::Database& db_;
  GameOpener opener_;
  CataloguePanel catalogue_;
  HistoryPanel history_;
  PageToCatalogue page_to_catalogue_;
  DialogPrompter dialogs_;
  AccountManagerRunner account_manager_;
  sigc::connection tmrAd;
};

}  // namespace playdock::shell
