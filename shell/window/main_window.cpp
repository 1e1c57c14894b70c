#include "shell/window/main_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <glibmm/main.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/contract/host_traffic.h"
#include "host/contract/page_sandbox.h"
#include "host/contract/picture_folders.h"
#include "platform/callbacks.h"
#include "platform/data_layout.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/start_trace.h"
#include "platform/web_origin.h"
#include "shell/accounts/login_data.h"
#include "shell/accounts/login_seal.h"
#include "shell/kit/picture_button.h"
#include "shell/opening/login_fill.h"
#include "shell/window/about_box.h"
#include "shell/window/long_wait.h"
#include "shell/window/network_settings.h"
#include "startup/accessible.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/session_queries.h"

namespace playdock::shell {
namespace {

// How long the start waits for the maker's start page in the hidden browser.
constexpr std::chrono::milliseconds kStartPageLimit{5000};

std::string IconFile() {
  return (std::filesystem::path(platform::ProgramFolder()) / "playdock.svg").string();
}

}  // namespace

TFrmMultOpenApp::TFrmMultOpenApp(store::Database& db, InShellControlMaker make_in_shell_control)
    : tabs_([this] { return WindowHandle(); }),
      address_(tabs_, platform::UserRegistry::ForCurrentUser()),
      make_in_shell_control_(std::move(make_in_shell_control)),
      redirection_(platform::UserRegistry::ForCurrentUser()),
      db_(db),
      opener_(db, tabs_, redirection_),
      catalogue_(db, opener_),
      history_(db, opener_, catalogue_.Context(), catalogue_.Menus()),
      page_to_catalogue_(db, tabs_),
      dialogs_(db, *this, tabs_),
      close_(db),
      exit_(tabs_, hot_keys_, db),
      // An exit while the start still waits for the start page comes before the main loop runs.
      quit_([] {
        if (gtk_main_level() > 0) {
          gtk_main_quit();
        }
      }) {
  set_title(kMainWindowCaption);
  // The window class must be set before the window is realised; GTK keeps this call for exactly
  // that purpose even though it marks it deprecated.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(gobj(), kMainWindowClass, kMainWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  startup::SetAccessibleId(*this, kMainWindowClass);
  if (std::filesystem::exists(IconFile())) {
    set_icon_from_file(IconFile());
  }
  frame_.SetTitle(kTitleText);
  startup::ProfileRedirection::ClearProfileRoot();
  // Hosts write each page's thumbnail and whole-page picture into these scratch folders (the program
  // folder's, or the user's cache folder for an installed program); they do not make them.
  for (const char* folder : {host::kPagePictureFolder, host::kThumbnailFolder, host::kCellPictureFolder}) {
    std::error_code ignored;
    std::filesystem::create_directories(platform::ProgramLayout().scratch_folder / folder, ignored);
  }
  // A host that takes seconds to start or to draw a page never leaves this window undrawn or silent.
  host::SetLongWaitServer(&ServeLongWaitKeepingWindows);
  BuildLayout();
  tray_ = std::make_unique<Tray>(*this, main_menu_.Menu(), tray_menu_.Menu(), IconFile());
  Wire();
  try {
    sound_.SetActiveOnly(store::ReadActiveSoundOnly(db_));
  } catch (const store::DatabaseError&) {
    // Unreadable for now: every tab plays, as by default.
  }
  AddActions();
  // The login key may be made anew only where nothing is sealed: this database tells.
  KnowSealedAccounts([this] { return store::AccountNamesWithValuePrefix(db_, std::string(kSealedPrefix)); });
  // The window starts covering the work area; restoring it gives the design size in the middle.
  frame_.PlaceAtDesignSize();
  frame_.btnMaxClick();
  tmrAd = Glib::signal_timeout().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::tmrAdTimer), 1000);
}

// Each tab frees its browser before it goes, so its host can tell whether other tabs still need it.
TFrmMultOpenApp::~TFrmMultOpenApp() {
  KnowSealedAccounts({});
  tmrAd.disconnect();
  mini_homepage_.Drop();
  tabs_.CloseAll();
  host::SetLongWaitServer(nullptr);
}

bool TFrmMultOpenApp::tmrAdTimer() {
  catalogue_.actLoadWebGamePnl();
  history_.actLoadHistory();
  if (show_mini_window_) {
    mini_homepage_.Start();
  }
  return false;
}

void TFrmMultOpenApp::BuildLayout() {
  // Picture buttons: a screen reader says what they do, the tool tip shows it.
  for (auto [button, id, icon, name] :
       {std::tuple{&btnAddList, "btnAddList", "list-add", "添加到游戏列表"},
        std::tuple{&btnSaveForm, "btnSaveForm", "document-save", "保存登录表单"}}) {
    PictureButton(*button, id, icon, name, Gtk::ICON_SIZE_LARGE_TOOLBAR);
    frame_.ToolBarRow().pack_start(*button, Gtk::PACK_SHRINK);
  }
  frame_.ToolBarRow().pack_start(address_.Widget(), Gtk::PACK_EXPAND_WIDGET);

  left_.SetSearchRow(catalogue_.SearchRow());
  left_.SetContent(LeftPanel::kHistory, history_.Content());
  left_.SetContent(LeftPanel::kWebGames, catalogue_.WebGames().Widget());
  left_.SetContent(LeftPanel::kCommunities, catalogue_.Communities().Widget());
  left_.SetContent(LeftPanel::kMiniGames, side_links_.MiniGames());
  left_.SetContent(LeftPanel::kFavourites, favorites_.Widget());
  left_.LinkRow().pack_start(side_links_.HelpLink(), Gtk::PACK_SHRINK);

  // The nine-cell overview covers the tab area while it is shown.
  startup::SetAccessibleId(pnlpcMain, "pnlpcMain");
  pnlPages.add(tabs_.Widget());
  pnlPages.add_overlay(overview_.Grid());
  pnlpcMain.pack_start(pnlPages, Gtk::PACK_EXPAND_WIDGET);
  pnlpcMain.pack_start(overview_.Strip(), Gtk::PACK_SHRINK);
  pnlpcMain.pack_start(status_.Widget(), Gtk::PACK_SHRINK);
  pnlAll.pack_start(left_.Widget(), Gtk::PACK_SHRINK);
  pnlAll.pack_start(pnlpcMain, Gtk::PACK_EXPAND_WIDGET);
  startup::SetAccessibleId(pnlMainRect, "pnlMainRect");
  pnlMainRect.pack_start(frame_.Header(), Gtk::PACK_SHRINK);
  pnlMainRect.pack_start(pnlAll, Gtk::PACK_EXPAND_WIDGET);
  add(pnlMainRect);
  show_all_children();
}

// The map of the window: which part's news reaches which other part.
void TFrmMultOpenApp::Wire() {
  tabs_.signal_active_changed().connect([this](N_TRzTabSheet* active) {
    visibility_.Update();  // the page switched to draws before anything else is done
    ShowActiveTitle(active);
    address_.ShowAddress(tabs_.ActiveUrl(), active != nullptr ? active->TabHandle() : 0);
    overview_.ActiveChanged();
  });
  tabs_.signal_new_page().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::NewBlankPage));
  tabs_.signal_tab_menu().connect(sigc::mem_fun(tab_menu_, &TabMenu::Popup));
  tab_menu_.signal_new_page().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::NewBlankPage));
  tabs_.signal_reload_requested().connect([this](N_TRzTabSheet& tab) { opener_.ReloadLostPage(tab); });
  address_.signal_open().connect([this](const std::string& url) { opener_.OpenGame(url, "", ""); });
  address_.signal_home().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::actOpenMainUrlExecute));
  status_.WebConfigPane().signal_clicked().connect(
      [this] { refresh_menu_.spWebConfigClick(status_.WebConfigPane()); });
  status_.OverviewPane().signal_clicked().connect(sigc::mem_fun(overview_, &TabOverview::spSC9Click));
  status_.BugPane().signal_clicked().connect(sigc::mem_fun(side_links_, &SideLinks::spBugClick));
  status_.MenuPane().signal_clicked().connect([this] { capture_.spMenuClick(status_.MenuPane()); });
  // "全部登录" in the quick-login submenu of the catalogue and of the history, which share it.
  catalogue_.Menus().signal_login_all().connect([this] { login_all_.Start(catalogue_.Context().Node()); });
  tab_menu_.signal_add_favourite().connect(sigc::mem_fun(favorites_, &FavoritesPanel::AddFavorite));
  // Favourites are files the user may change by other means: opening the panel reads them again.
  left_.At(LeftPanel::kFavourites).property_expanded().signal_changed().connect([this] {
    if (left_.Expanded(LeftPanel::kFavourites)) {
      favorites_.Refresh();
    }
  });
  events_.signal_document_shown().connect(sigc::mem_fun(overview_, &TabOverview::DocumentShown));
  events_.signal_document_shown().connect([this](N_TRzTabSheet&) { session_.Changed(); });
  // A tab's sound: its speaker, its menu item, and a host that is new to it (a first load, a reload after
  // a lost host, a restored tab) is told the tab's mute.
  tabs_.Handlers().audio_change = [this](N_TRzTabSheet& tab, bool playing) {
    sound_.AudioChanged(tab, playing);
  };
  tab_menu_.signal_mute_toggled().connect([this](N_TRzTabSheet& tab) {
    sound_.Toggle(tab);
    session_.Changed();
  });
  events_.signal_document_shown().connect([this](N_TRzTabSheet&) { sound_.Update(); });
  restore_.signal_tab_restored().connect([this](N_TRzTabSheet&) { sound_.Update(); });
  // Whatever changes what is on the screen: a tab is added or loaded (its host may be new), the overview
  // covers the pages or goes, the window is minimised, hidden in the tray or back.
  tabs_.signal_tab_added().connect([this](N_TRzTabSheet*) { visibility_.UpdateSoon(); });
  events_.signal_document_shown().connect([this](N_TRzTabSheet&) { visibility_.UpdateSoon(); });
  overview_.Grid().property_visible().signal_changed().connect([this] { visibility_.Update(); });
  signal_show().connect([this] { visibility_.UpdateSoon(); }, true);
  signal_hide().connect([this] { visibility_.UpdateSoon(); }, true);
  signal_window_state_event().connect(
      [this](GdkEventWindowState* event) {
        if ((event->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN)) != 0) {
          visibility_.UpdateSoon();
        }
        return false;
      },
      true);
  events_.signal_document_shown().connect(sigc::mem_fun(login_filler_, &LoginFiller::DocumentShown));
  opener_.signal_refused().connect([this](const std::string& why) { status_.ShowText(why); });
  btnAddList.signal_clicked().connect(sigc::mem_fun(page_to_catalogue_, &PageToCatalogue::btnAddListClick));
  btnSaveForm.signal_clicked().connect(sigc::mem_fun(page_to_catalogue_, &PageToCatalogue::btnSaveFormClick));
  page_to_catalogue_.signal_catalogue_changed().connect(
      sigc::mem_fun(catalogue_, &CataloguePanel::actLoadWebGamePnl));
  dialogs_.signal_games_added().connect(sigc::mem_fun(catalogue_, &CataloguePanel::actLoadWebGamePnl));
  dialogs_.signal_background_changed().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::BackgroundRunChanged));
  opener_.signal_history_changed().connect(sigc::mem_fun(history_, &HistoryPanel::actLoadHistory));
  catalogue_.Commands().signal_rows_deleted().connect(
      sigc::mem_fun(*this, &TFrmMultOpenApp::AddressesDeleted));
  catalogue_.Commands().signal_account_manager().connect(
      sigc::mem_fun(*this, &TFrmMultOpenApp::OpenAccountManager));
  page_to_catalogue_.signal_account_manager().connect(
      sigc::mem_fun(*this, &TFrmMultOpenApp::OpenAccountManager));

  frame_.signal_minimize().connect([this] { tray_->MinimizeApp(); });
  tray_->signal_minimize_app().connect(sigc::mem_fun(mini_homepage_, &MiniHomepage::MainWindowMinimised));
  tray_->signal_restore_app().connect(sigc::mem_fun(mini_homepage_, &MiniHomepage::MainWindowRestored));
  mini_homepage_.signal_open().connect([this](const std::string& url) { opener_.OpenGame(url, "", ""); });
  frame_.signal_close().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::btnCloseClick));
  frame_.signal_logo().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::btnBigICONClick));
  hot_keys_.signal_tray_key().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::HotKeyTray));
  hot_keys_.signal_capture_key().connect(
      [this] { capture_.spMenuKey(status_.MenuPane(), HotKeys::EventTime()); });
  signal_delete_event().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::FormClose));
  signal_window_state_event().connect([this](GdkEventWindowState* event) {
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0 && tray_) {
      tray_->WindowStateChanged((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    }
    return false;
  });
}

// The commands that keys, buttons and menus reach, the same whatever fires them.
void TFrmMultOpenApp::AddActions() {
  actions_.Add("next-tab", [this] { tabs_.ActivateNeighbour(1); }, {"<Control>Tab", "<Control>Page_Down"});
  actions_.Add("previous-tab", [this] { tabs_.ActivateNeighbour(-1); },
               {"<Control><Shift>Tab", "<Control>Page_Up"});
  actions_.Add("close-tab", [this] { tabs_.pcMainClose(); }, {"<Control>w"});
  actions_.Add("new-page", [this] { NewBlankPage(); }, {"<Control>t"});
  actions_.Add("focus-address", [this] { address_.FocusAddress(); }, {"<Control>l"});
  actions_.Add("refresh", [this] { address_.btnRefreshClick(); }, {"F5"});
  actions_.Add("back", [this] { address_.btnBackClick(); }, {"<Alt>Left"});
  actions_.Add("forward", [this] { address_.btnNextClick(); }, {"<Alt>Right"});
  actions_.Add("home", [this] { actOpenMainUrlExecute(); }, {"<Alt>Home"});
  actions_.Add(MainMenu::kSettings,
               [this] {
                 if (const auto settings = close_.N15Click()) {
                   sound_.SetActiveOnly(settings->active_sound_only);
                 }
               },
               {});
  actions_.Add(MainMenu::kInternetOptions, [] { Internet1Click(); }, {});
  actions_.Add(MainMenu::kClearCache, [this] { N10Click(); }, {});
  actions_.Add(MainMenu::kAbout, [this] { N5Click(this); }, {});
  actions_.Add(MainMenu::kExit, [this] { Halt(); }, {});
  actions_.Add(MainMenu::kRestore, [this] { tray_->RestoreApp(); }, {});
}

void TFrmMultOpenApp::Start() {
  for (const std::string& key : hot_keys_.Register()) {
    // Told once: another program has the key, which simply does nothing here.
    const std::string text = "快捷键 " + HotKeyText(key) + " 已被其他程序占用";
    std::cerr << "playdock: " << text << '\n';
    status_.ShowText(text);
  }
  if (!host::PageSandboxAvailable()) {
    // Pages still open, as they would in a browser without one; the person is told once.
    std::cerr << "playdock: " << host::kNoPageSandboxText << '\n';
    status_.ShowText(host::kNoPageSandboxText);
  }
  if (!host::HostViewAvailable()) {
    std::cerr << "playdock: " << host::kNoHostViewText << '\n';
    status_.ShowText(host::kNoHostViewText);
  }
  // A failed opening (no host registered, a host that does not start) is only logged, as every other
  // command's failure is: the program itself goes on.
  platform::NoThrowCallback("opening the homepage at the start", [this] {
    // The start's own page: every start opens it, so it is not one of the session's.
    if (N_TRzTabSheet* home = OpenMainUrl()) {
      home->State().KeptInSession = false;
    }
  });
  platform::NoThrowCallback("opening the last session's pages", [this] { restore_.Begin(); });
  OwnWeb().LoadStartPage(platform::SettingValue(platform::Setting::kSite) + "/explorer/u_1.0.html",
                         kStartPageLimit);
  platform::MarkStart("start-page");  // its hidden browser's wait shares the machine with the first page
}

ShellWeb& TFrmMultOpenApp::OwnWeb() {
  if (!shell_web_) {
    shell_web_ = std::make_unique<ShellWeb>(ShellWeb::DefaultDataFolder(), ShellWeb::DefaultCacheFolder());
  }
  return *shell_web_;
}

void TFrmMultOpenApp::Halt() {
  mini_homepage_.Hide();
  // The clean-up closes every tab: the session is what was open before it.
  restore_.Stop();
  login_all_.Stop();
  session_.Flush();
  const bool held = session_.Held();
  session_.Hold();
  bool ending = false;
  try {
    ending = exit_.actAppHaltExecute(*this);
  } catch (...) {
    // A fault in the clean-up must not keep a hidden program running: it ends regardless.
    ending = true;
  }
  if (ending) {
    session_.Finish();
    exit_.BackUpData();
    quit_();
  } else if (!held) {
    session_.Resume();
  }
}

void TFrmMultOpenApp::btnCloseClick() {
  switch (close_.btnCloseClick()) {
    case CloseAction::kTray:
      frame_.MinButton().clicked();
      break;
    case CloseAction::kExit:
      Halt();
      break;
    case CloseAction::kAsk:
    case CloseAction::kNothing:
      break;
  }
}

void TFrmMultOpenApp::N10Click() {
  OwnWeb().ClearBrowsingData([] {
    platform::ShowMessage("清理完成，请重新启动程序！", "提示", platform::MessageIcon::kInformation);
  });
}

bool TFrmMultOpenApp::FormClose(GdkEventAny*) {
  // An ending like any other: the session stays as it is, and the next start restores it without asking.
  restore_.Stop();
  session_.Finish();
  // Hosts notice that the window is gone and end by themselves.
  std::_Exit(0);
}

void TFrmMultOpenApp::btnBigICONClick() {
  Gtk::Menu& menu = main_menu_.Menu();
  menu.popup_at_widget(&frame_.LogoButton(), Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void TFrmMultOpenApp::HotKeyTray() {
  if (tray_->InTray()) {
    tray_->RestoreApp();
  } else {
    tray_->MinimizeApp();
  }
}

void TFrmMultOpenApp::actOpenMainUrlExecute() { OpenMainUrl(); }

N_TRzTabSheet* TFrmMultOpenApp::OpenMainUrl() {
  // Never called and never given a browser: it holds no host and starts no process.
  if (!in_shell_control_ && make_in_shell_control_) {
    in_shell_control_ = make_in_shell_control_();
  }
  return opener_.OpenGame(platform::SettingValue(platform::Setting::kSite) + "/news/", "", "");
}

void TFrmMultOpenApp::NewBlankPage() { opener_.OpenGame("about:blank", "", ""); }

void TFrmMultOpenApp::OpenAccountManager(bool edit_mode, const std::string& address_id) {
  CurrentShellDialogs().RunAccountManager({edit_mode, address_id});
}

void TFrmMultOpenApp::AddressesDeleted() {
  history_.actLoadHistory();
  for (int i = 0; i < tabs_.Count(); ++i) {
    N_TRzTabSheet* tab = tabs_.At(i);
    if (tab == nullptr || tab->State().GameUrlID == kNoAddressId) {
      continue;
    }
    try {
      if (!store::AddressExists(db_, tab->State().GameUrlID)) {
        tab->State().GameUrlID = kNoAddressId;
      }
    } catch (const store::DatabaseError&) {
      // Asked again at the next save, which refuses a deleted address by itself.
    }
  }
}

void TFrmMultOpenApp::BackgroundRunChanged(const std::string& account_id, bool runs) {
  for (int i = 0; i < tabs_.Count(); ++i) {
    if (N_TRzTabSheet* tab = tabs_.At(i); tab != nullptr && tab->State().AccountId == account_id) {
      tab->State().RunsInBackground = runs;
    }
  }
  visibility_.Update();
}

std::int32_t TFrmMultOpenApp::WindowHandle() {
  realize();
  return static_cast<std::int32_t>(gdk_x11_window_get_xid(get_window()->gobj()));
}

void TFrmMultOpenApp::ShowActiveTitle(N_TRzTabSheet* active) {
  const bool titled = active != nullptr && !active->Hint().empty();
  frame_.SetTitle(titled ? active->Hint() + "-" + kTitleText : std::string(kTitleText));
}

}  // namespace playdock::shell
