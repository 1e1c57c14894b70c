#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/contract/shell_window.h"
#include "host/contract/web_control.h"
#include "shell/capture/capture_commands.h"
#include "shell/catalogue/catalogue_panel.h"
#include "shell/catalogue/page_to_catalogue.h"
#include "shell/favorites/favorites_panel.h"
#include "shell/history/history_panel.h"
#include "shell/opening/game_opener.h"
#include "shell/opening/login_all.h"
#include "shell/opening/login_fill.h"
#include "shell/session/session_keeper.h"
#include "shell/session/session_restore.h"
#include "shell/side/mini_homepage.h"
#include "shell/side/shell_web.h"
#include "shell/side/side_links.h"
#include "shell/tabs/address_bar.h"
#include "shell/tabs/page_visibility.h"
#include "shell/tabs/refresh_menu.h"
#include "shell/tabs/status_bar.h"
#include "shell/tabs/tab_menu.h"
#include "shell/tabs/tab_overview.h"
#include "shell/tabs/tab_sound.h"
#include "shell/tabs/tab_strip.h"
#include "shell/tabs/web_events.h"
#include "shell/window/close_behaviour.h"
#include "shell/window/dialog_prompter.h"
#include "shell/window/exit_cleanup.h"
#include "shell/window/hot_keys.h"
#include "shell/window/left_panel.h"
#include "shell/window/main_menu.h"
#include "shell/window/shell_actions.h"
#include "shell/window/titles.h"
#include "shell/window/tray.h"
#include "shell/window/window_frame.h"
#include "startup/profile.h"

namespace playdock::shell {

// Caption and window class by which browser hosts find the shell's main window.
inline constexpr const char* kMainWindowCaption = host::kShellWindowCaption;
inline constexpr const char* kMainWindowClass = host::kShellWindowClass;

// The shell's main window, in a frame of its own: the header with the logo, the title, the caption buttons
// and the tool row; on the left the category panels; on the right the tab strip with the pages and the
// status bar. It builds the frame, owns the parts and wires them together; the parts do the work.
class TFrmMultOpenApp : public Gtk::Window {
 public:
  // Makes the in-shell control object, which holds no host and starts no process. The program passes the
  // host role's own object; without a maker the window has none.
  using InShellControlMaker = std::function<std::unique_ptr<host::IWebControl>()>;

  explicit TFrmMultOpenApp(store::Database& db, InShellControlMaker make_in_shell_control = {});
  ~TFrmMultOpenApp() override;

  // The window handle announced to hosts.
  std::int32_t WindowHandle();

  // What the program does once its window is up: the hot keys, the news page in a first tab, the last
  // session's tabs behind it, and the maker's start page in the hidden browser (waited for at most five
  // seconds).
  void Start();
  // Runs when the program is to end by the exit commands: the clean-up, then the main loop ends.
  void Halt();
  // The caption bar's close button, as the close setting says.
  void btnCloseClick();
  // "清理系统缓存": clears the shell's own browsing data and says when it is done.
  void N10Click();

  WindowFrame& Frame() { return frame_; }
  LeftPanel& Left() { return left_; }
  Tray& TrayIcon() { return *tray_; }
  HotKeys& Keys() { return hot_keys_; }
  MainMenu& Menu() { return main_menu_; }
  ExitCleanup& Exit() { return exit_; }
  StatusBar& StatusLine() { return status_; }
  // The shell's own browsing (made at start, or at the first clearing).
  ShellWeb& OwnWeb();
  // Ends the main loop; by default the toolkit's. Tests that run the window without a loop of its
  // own replace it.
  void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }

  TabStrip& Tabs() { return tabs_; }
  AddressBar& Address() { return address_; }
  TabMenu& TabCommands() { return tab_menu_; }
  RefreshMenu& Refresh() { return refresh_menu_; }
  TabOverview& Overview() { return overview_; }
  PageVisibility& Visibility() { return visibility_; }
  TabSound& Sound() { return sound_; }
  // An account's "后台继续运行" changed: its open pages follow at once.
  void BackgroundRunChanged(const std::string& account_id, bool runs);
  // Addresses left the catalogue: the history is read again, and open tabs of them belong to none.
  void AddressesDeleted();
  ShellActions& Actions() { return actions_; }
  GameOpener& Opener() { return opener_; }
  SessionKeeper& Session() { return session_; }
  LoginAll& LoginAllAccounts() { return login_all_; }
  SessionRestore& Restore() { return restore_; }
  CataloguePanel& Catalogue() { return catalogue_; }
  HistoryPanel& History() { return history_; }
  SideLinks& Links() { return side_links_; }
  FavoritesPanel& Favorites() { return favorites_; }
  ScreenCapture& Capture() { return capture_; }
  // The mini homepage while it exists: from about two seconds after the start until it is closed.
  TFrmMin* MiniWindow() { return mini_homepage_.Window(); }
  // Whether the start opens the mini homepage (tests of other parts leave it closed).
  void SetShowMiniWindow(bool show) { show_mini_window_ = show; }
  PageToCatalogue& PageActions() { return page_to_catalogue_; }
  // The questions and dialogs over this window, for the program to install as its prompter and its shell
  // dialogs.
  DialogPrompter& Dialogs() { return dialogs_; }
  // The news page in a new tab (the home button). The first run also makes the one client object that
  // lives inside the shell for the program's life.
  void actOpenMainUrlExecute();
  // Nothing when the site's setting is no web address.
  N_TRzTabSheet* OpenMainUrl();
  bool HasInShellControl() const { return static_cast<bool>(in_shell_control_); }
  // A new blank page in a tab of its own.
  void NewBlankPage();

  // What the title label shows: the active tab's full title and the program's title, or that alone.
  std::string TitleText() const { return frame_.Title(); }

 private:
  void BuildLayout();
  void Wire();
  void AddActions();
  // A close request from outside the program's own controls ends it at once, without the clean-up.
  bool FormClose(GdkEventAny* event);
  // The logo button's menu, below the button.
  void btnBigICONClick();
  void HotKeyTray();
  void ShowActiveTitle(N_TRzTabSheet* active);
  // The account manager of an address: maintenance, or capture of the active tab's page.
  void OpenAccountManager(bool edit_mode, const std::string& address_id);
  // About a second after the window is made: the catalogue and the history are loaded and the mini
  // homepage starts.
  bool tmrAdTimer();

  WindowFrame frame_{*this};
  Gtk::Box pnlMainRect{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box pnlAll{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box pnlpcMain{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button btnAddList;
  Gtk::Button btnSaveForm;
  LeftPanel left_;
  StatusBar status_;
  TabStrip tabs_;
  TWebEvents events_{tabs_, status_};
  Gtk::Overlay pnlPages;
  TabOverview overview_{tabs_};
  PageVisibility visibility_{tabs_, *this, [this] { return overview_.GridShown(); }};
  TabSound sound_{tabs_};
  TabMenu tab_menu_{tabs_};
  RefreshMenu refresh_menu_{tabs_};
  AddressBar address_;
  ShellActions actions_{*this};
  MainMenu main_menu_{actions_, false};
  MainMenu tray_menu_{actions_, true};
  std::unique_ptr<Tray> tray_;
  HotKeys hot_keys_;
  InShellControlMaker make_in_shell_control_;
  std::unique_ptr<host::IWebControl> in_shell_control_;
  startup::ProfileRedirection redirection_;
  store::Database& db_;
  GameOpener opener_;
  // Let go before the tabs: the tabs' end is not a change of the player's session.
  SessionKeeper session_{db_, tabs_};
  SessionRestore restore_{db_, tabs_, opener_, status_, session_};
  LoginAll login_all_{db_, tabs_, opener_, status_};
  LoginFiller login_filler_{tabs_, status_};
  CataloguePanel catalogue_;
  HistoryPanel history_;
  SideLinks side_links_{opener_};
  FavoritesPanel favorites_{opener_};
  PageToCatalogue page_to_catalogue_;
  ScreenCapture capture_{tabs_};
  DialogPrompter dialogs_;
  CloseBehaviour close_;
  ExitCleanup exit_;
  std::unique_ptr<ShellWeb> shell_web_;
  std::function<void()> quit_;
  sigc::connection tmrAd;
  MiniHomepage mini_homepage_{[this]() -> ShellWeb& { return OwnWeb(); },
                              [this] { return frame_.CurrentBounds(); },
                              [this] { return tray_ && tray_->InTray(); }};
  bool show_mini_window_ = true;
};

}  // namespace playdock::shell
