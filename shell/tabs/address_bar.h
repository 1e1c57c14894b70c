#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrycompletion.h>
#include <gtkmm/liststore.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <string>
#include <vector>

#include "platform/user_registry.h"
#include "shell/tabs/navigation_rules.h"
#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

inline constexpr const char* kWebSearchStartText = "搜下，就有了";

// The address row above the pages (pnlAdr): back, forward, refresh and home, the address bar with its
// list of typed addresses and Go, and the search box with its engine choice (pnlWebMenu).
class AddressBar {
 public:
  AddressBar(TabStrip& tabs, platform::UserRegistry registry);

  Gtk::Widget& Widget() { return pnlAdr; }

  // An address to open in a new tab (anonymously, with no post data and a fresh folder).
  sigc::signal<void(const std::string&)>& signal_open() { return open_; }
  // The home button: the news page.
  sigc::signal<void()>& signal_home() { return home_; }

  // The active tab's address, after each tab change and each completed load of the active tab. While the
  // person is typing into the bar, a load of the same tab (a game finishing, a timed refresh) leaves
  // the typed text alone; another tab always shows its own address.
  void ShowAddress(const std::string& url, std::int32_t tab_handle);
  std::string Address() const { return edtUrl.get_text(); }
  // Text put into the bar as a person would type it.
  void SetAddress(const std::string& text) { edtUrl.set_text(text); }
  // Ctrl+L: the address bar takes the keyboard, its text selected.
  void FocusAddress();
  bool AddressHasFocus() const { return edtUrl.has_focus(); }

  void btnGoClick();
  void btnBackClick();
  void btnNextClick();
  void btnRefreshClick();
  void btnDropClick();
  void cbbUrlListSelect(const std::string& url);
  // The entries the drop-down list showed last.
  const std::vector<std::string>& TypedList() const { return typed_list_; }

  void SetSearchText(const std::string& text) { edtSearch.set_text(text); }
  void edtSearchRightButtonClick();
  void NGoogleClick() {
    engine_ = kGameSearch;
    ShowEngine();
  }
  void NBaiduClick() {
    engine_ = kWebSearch;
    ShowEngine();
  }
  int Engine() const { return engine_; }

 private:
  void BuildAddressRow();
  void BuildSearchBox();
  void ShowEngine();
  void Go(const std::string& typed);
  // Runs `call` on the active tab's client; nothing without an active tab or when its host is gone.
  void OnActive(const std::function<void(host::WebControlClient&, std::int32_t)>& call);
  void FillCompletion();

  TabStrip& tabs_;
  platform::UserRegistry registry_;
  Gtk::Box pnlAdr{Gtk::ORIENTATION_HORIZONTAL, 2};
  Gtk::Button btnBack;
  Gtk::Button btnNext;
  Gtk::Button btnRefresh;
  Gtk::Button btnHome;
  Gtk::Entry edtUrl;
  Gtk::Menu cbbUrlList;
  Gtk::Button btnGo;
  Gtk::Box pnlWebMenu{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Entry edtSearch;
  Gtk::Menu popSearch;
  Gtk::MenuItem NGoogle{"谷歌"};
  Gtk::MenuItem NBaidu{"百度"};
  Glib::RefPtr<Gtk::EntryCompletion> completion_;
  Glib::RefPtr<Gtk::ListStore> completion_model_;
  Gtk::TreeModelColumnRecord completion_columns_;
  Gtk::TreeModelColumn<Glib::ustring> completion_text_;
  std::vector<std::string> typed_list_;
  // Whether the bar's text was changed by the person since it last showed a page's address, and for
  // which tab it showed one.
  bool edited_ = false;
  bool showing_ = false;
  std::int32_t shown_tab_ = 0;
  int engine_ = kGameSearch;
  sigc::signal<void(const std::string&)> open_;
  sigc::signal<void()> home_;
};

}  // namespace playdock::shell
