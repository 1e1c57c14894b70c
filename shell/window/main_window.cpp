#include "shell/window/main_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <glibmm/main.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/settings.h"
#include "shell/accounts/account_manager.h"
#include "startup/accessible.h"

namespace playdock::shell {

TFrmMultOpenApp::TFrmMultOpenApp(store::Database& db)
    : tabs_(events_, [this] { return WindowHandle(); }),
      address_(tabs_, platform::UserRegistry::ForCurrentUser()),
      redirection_(platform::UserRegistry::ForCurrentUser()),
      db_(db),
      opener_(db, tabs_, redirection_),
      catalogue_(db, opener_),
      history_(db, opener_, catalogue_.Context(), catalogue_.Menus()),
      page_to_catalogue_(db, tabs_),
      dialogs_(db, *this) {
  set_title(kMainWindowCaption);
  // The window class must be set before the window is realised; GTK keeps this call for exactly
  // that purpose even though it marks it deprecated.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(gobj(), kMainWindowClass, kMainWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  set_default_size(1024, 700);
  startup::SetAccessibleId(*this, kMainWindowClass);
  startup::ProfileRedirection::ClearProfileRoot();
  // Hosts write each page's thumbnail and whole-page picture into these folders of the program folder;
  // they do not make them.
  for (const char* folder : {"Temp", "WebImage"}) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(platform::ProgramFolder()) / folder, ignored);
  }
  BuildLayout();
  Wire();
  AddActions();
  tmrAd = Glib::signal_timeout().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::tmrAdTimer), 1000);
}

// Each tab frees its browser before it goes, so its host can tell whether other tabs still need it.
TFrmMultOpenApp::~TFrmMultOpenApp() {
  tmrAd.disconnect();
  tabs_.CloseAll();
}

bool TFrmMultOpenApp::tmrAdTimer() {
  catalogue_.actLoadWebGamePnl();
  history_.actLoadHistory();
  return false;
}

void TFrmMultOpenApp::BuildLayout() {
  lblTitle.set_text(kTitleText);
  lblTitle.set_xalign(0);
  lblTitle.set_margin_start(8);
  startup::SetAccessibleId(lblTitle, "lblTitle");
  // Picture buttons: a screen reader says what they do, the tool tip shows it.
  for (auto [button, id, icon, name] :
       {std::tuple{&btnAddList, "btnAddList", "list-add", "添加到游戏列表"},
        std::tuple{&btnSaveForm, "btnSaveForm", "document-save", "保存登录表单"}}) {
    button->set_image_from_icon_name(icon, Gtk::ICON_SIZE_LARGE_TOOLBAR);
    button->set_relief(Gtk::RELIEF_NONE);
    button->set_tooltip_text(name);
    atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(button->gobj())), name);
    startup::SetAccessibleId(*button, id);
    pnlTools.pack_start(*button, Gtk::PACK_SHRINK);
  }
  pnlTools.pack_start(address_.Widget(), Gtk::PACK_EXPAND_WIDGET);
  pnlMain.pack_start(lblTitle, Gtk::PACK_SHRINK);
  pnlMain.pack_start(pnlTools, Gtk::PACK_SHRINK);
  // The nine-cell overview covers the tab area while it is shown.
  pnlPages.add(tabs_.Widget());
  pnlPages.add_overlay(overview_.Grid());
  pnlMain.pack_start(pnlPages, Gtk::PACK_EXPAND_WIDGET);
  pnlMain.pack_start(overview_.Strip(), Gtk::PACK_SHRINK);
  pnlMain.pack_start(status_.Widget(), Gtk::PACK_SHRINK);
  catalogue_.AddPanel(history_.Panel(), history_.Content(), "CategoryPanel1", false, 0);
  pnlAll.pack_start(catalogue_.Widget(), Gtk::PACK_SHRINK);
  pnlAll.pack_start(pnlMain, Gtk::PACK_EXPAND_WIDGET);
  add(pnlAll);
  show_all_children();
}

// The map of the window: which part's news reaches which other part.
void TFrmMultOpenApp::Wire() {
  tabs_.signal_active_changed().connect([this](N_TRzTabSheet* active) {
    ShowActiveTitle(active);
    address_.ShowAddress(tabs_.ActiveUrl());
    overview_.ActiveChanged();
  });
  tabs_.signal_new_page().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::NewBlankPage));
  tabs_.signal_tab_menu().connect(
      [this](GdkEventButton* event) { tab_menu_.Popup(reinterpret_cast<const GdkEvent*>(event)); });
  tab_menu_.signal_new_page().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::NewBlankPage));
  address_.signal_open().connect([this](const std::string& url) { opener_.OpenGame(url, "", ""); });
  address_.signal_home().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::actOpenMainUrlExecute));
  status_.WebConfigPane().signal_clicked().connect(
      [this] { refresh_menu_.spWebConfigClick(status_.WebConfigPane()); });
  status_.OverviewPane().signal_clicked().connect(sigc::mem_fun(overview_, &TabOverview::spSC9Click));
  events_.signal_document_shown().connect(sigc::mem_fun(overview_, &TabOverview::DocumentShown));
  btnAddList.signal_clicked().connect(sigc::mem_fun(page_to_catalogue_, &PageToCatalogue::btnAddListClick));
  btnSaveForm.signal_clicked().connect(sigc::mem_fun(page_to_catalogue_, &PageToCatalogue::btnSaveFormClick));
  page_to_catalogue_.signal_catalogue_changed().connect(
      sigc::mem_fun(catalogue_, &CataloguePanel::actLoadWebGamePnl));
  dialogs_.signal_games_added().connect(sigc::mem_fun(catalogue_, &CataloguePanel::actLoadWebGamePnl));
  opener_.signal_history_changed().connect(sigc::mem_fun(history_, &HistoryPanel::actLoadHistory));
  catalogue_.Commands().signal_account_manager().connect(
      sigc::mem_fun(*this, &TFrmMultOpenApp::OpenAccountManager));
  page_to_catalogue_.signal_account_manager().connect(
      sigc::mem_fun(*this, &TFrmMultOpenApp::OpenAccountManager));
}

// The commands that keys reach, the same that the buttons and menus run.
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
}

void TFrmMultOpenApp::actOpenMainUrlExecute() {
  // Never called and never given a browser: it holds no host and starts no process.
  if (!in_shell_control_) {
    in_shell_control_ = std::make_unique<host::TWebControl>(nullptr, nullptr);
  }
  opener_.OpenGame(platform::SettingValue(platform::Setting::kSite) + "/news/", "", "");
}

void TFrmMultOpenApp::NewBlankPage() { opener_.OpenGame("about:blank", "", ""); }

void TFrmMultOpenApp::OpenAccountManager(bool edit_mode, const std::string& address_id) {
  if (account_manager_) {
    account_manager_(edit_mode, address_id);
    return;
  }
  RunAccountManager(this, db_, edit_mode, address_id, ActivePageReader(tabs_));
}

std::int32_t TFrmMultOpenApp::WindowHandle() {
  realize();
  return static_cast<std::int32_t>(gdk_x11_window_get_xid(get_window()->gobj()));
}

void TFrmMultOpenApp::ShowActiveTitle(N_TRzTabSheet* active) {
  const bool titled = active != nullptr && !active->Hint().empty();
  lblTitle.set_text(titled ? active->Hint() + "-" + kTitleText : std::string(kTitleText));
}

}  // namespace playdock::shell
