/*
 * Builds the navigation buttons, address entry and search box, and turns what is done there into
 * calls on the active tab's web control or into signals for the owner. Typed text and picks from
 * the drop-down list both end in Go, which classifies the text, records addresses in the registry,
 * then navigates a blank active page or emits the open signal. Back, forward and refresh reach the
 * page through OnActive. The search box leaves the tabs alone and emits open with an address made
 * for the chosen engine. ShowAddress brings a page's own address back, and edited_, showing_ and
 * shown_tab_ keep it from overwriting typing.
 */
#include "shell/tabs/address_bar.h"

#include <gtkmm/cssprovider.h>

#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// A picture button: a screen reader says what it does, the tool tip shows it.
void PictureButton(Gtk::Button& button, const char* id, const char* icon, const char* name) {
  button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_SMALL_TOOLBAR);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_tooltip_text(name);
  button.get_accessible()->set_name(name);
  startup::SetAccessibleId(button, id);
}

}  // namespace

AddressBar::AddressBar(TabStrip& tabs, platform::UserRegistry registry)
    : tabs_(tabs), registry_(std::move(registry)) {
  startup::SetAccessibleId(pnlAdr, "pnlAdr");
  // Both builders pack into pnlAdr, so their order is the order on screen: the search box comes
  // after Go.
  BuildAddressRow();
  BuildSearchBox();
}

void AddressBar::BuildAddressRow() {
  PictureButton(btnBack, "btnBack", "go-previous", "后退");
  PictureButton(btnNext, "btnNext", "go-next", "前进");
  PictureButton(btnRefresh, "btnRefresh", "view-refresh", "刷新");
  PictureButton(btnHome, "btnHome", "go-home", "主页");
  PictureButton(btnGo, "btnGo", "go-jump", "转到");
  // btnGo is left out of this loop because it is packed after the entry, at the end of the method.
  for (Gtk::Button* button : {&btnBack, &btnNext, &btnRefresh, &btnHome}) {
    pnlAdr.pack_start(*button, Gtk::PACK_SHRINK);
  }
  btnBack.signal_clicked().connect(sigc::mem_fun(*this, &AddressBar::btnBackClick));
  btnNext.signal_clicked().connect(sigc::mem_fun(*this, &AddressBar::btnNextClick));
  btnRefresh.signal_clicked().connect(sigc::mem_fun(*this, &AddressBar::btnRefreshClick));
  btnHome.signal_clicked().connect([this] { home_.emit(); });
  btnGo.signal_clicked().connect(sigc::mem_fun(*this, &AddressBar::btnGoClick));

  startup::SetAccessibleId(edtUrl, "edtUrl");
  edtUrl.get_accessible()->set_name("地址");
  edtUrl.set_icon_from_icon_name("pan-down-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  edtUrl.set_icon_tooltip_text("输入过的地址", Gtk::ENTRY_ICON_SECONDARY);
  // The handler ignores which icon was pressed, since this entry is given only the secondary one.
  edtUrl.signal_icon_press().connect(
      [this](Gtk::EntryIconPosition, const GdkEventButton*) { btnDropClick(); });
  edtUrl.signal_activate().connect(sigc::mem_fun(*this, &AddressBar::btnGoClick));
  // set_text raises this signal too. ShowAddress holds showing_ true around its own call, so only
  // other changes count as typing; SetAddress does not, and so counts.
  edtUrl.signal_changed().connect([this] {
    if (!showing_) {
      edited_ = true;
    }
  });
  // A plain click selects the whole address, while a range dragged with the mouse is kept. The
  // handler is connected to run before the entry's own, and returning false lets the entry still
  // see the release.
  edtUrl.signal_button_release_event().connect(
      [this](GdkEventButton*) {
        int start = 0;
        int end = 0;
        if (!edtUrl.get_selection_bounds(start, end)) {
          edtUrl.select_region(0, -1);
        }
        return false;
      },
      false);
  // The column has to be in the record before the list store is created from it.
  completion_columns_.add(completion_text_);
  completion_model_ = Gtk::ListStore::create(completion_columns_);
  completion_ = Gtk::EntryCompletion::create();
  completion_->set_model(completion_model_);
  completion_->set_text_column(completion_text_);
  completion_->set_minimum_key_length(1);
  edtUrl.set_completion(completion_);
  // The suggestions are read again on each focus, so addresses recorded since the last one are
  // offered. Returning false lets the entry go on with its own focus handling.
  edtUrl.signal_focus_in_event().connect([this](GdkEventFocus*) {
    FillCompletion();
    return false;
  });
  startup::SetAccessibleId(cbbUrlList, "cbbUrlList");
  cbbUrlList.set_size_request(400, -1);
  pnlAdr.pack_start(edtUrl, Gtk::PACK_EXPAND_WIDGET);
  pnlAdr.pack_start(btnGo, Gtk::PACK_SHRINK);
}

void AddressBar::BuildSearchBox() {
  startup::SetAccessibleId(pnlWebMenu, "pnlWebMenu");
  startup::SetAccessibleId(edtSearch, "edtSearch");
  edtSearch.get_accessible()->set_name("搜索");
  edtSearch.set_width_chars(18);
  // Set before the changed handler below is connected; later, this very call would take the silver
  // class away.
  edtSearch.set_text(kWebSearchStartText);
  // The starting words are real text in silver; the first change gives the box its normal colour.
  auto css = Gtk::CssProvider::create();
  css->load_from_data("entry.start-text { color: silver; }");
  edtSearch.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  edtSearch.get_style_context()->add_class("start-text");
  edtSearch.signal_changed().connect([this] { edtSearch.get_style_context()->remove_class("start-text"); });
  // Unlike the address bar, a click here selects everything even after a drag, so typing replaces
  // the starting words.
  edtSearch.signal_button_release_event().connect(
      [this](GdkEventButton*) {
        edtSearch.select_region(0, -1);
        return false;
      },
      false);
  edtSearch.signal_activate().connect(sigc::mem_fun(*this, &AddressBar::edtSearchRightButtonClick));
  edtSearch.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  edtSearch.set_icon_tooltip_text("搜索", Gtk::ENTRY_ICON_SECONDARY);
  edtSearch.signal_icon_press().connect([this](Gtk::EntryIconPosition position, const GdkEventButton* event) {
    if (position == Gtk::ENTRY_ICON_SECONDARY) {
      edtSearchRightButtonClick();
    } else {
      // GdkEventButton is a member of the GdkEvent union, which makes this cast valid; the menu
      // uses the event to find the pointer.
      popSearch.popup_at_pointer(reinterpret_cast<const GdkEvent*>(event));
    }
  });
  startup::SetAccessibleId(popSearch, "popSearch");
  startup::SetAccessibleId(NGoogle, "NGoogle");
  startup::SetAccessibleId(NBaidu, "NBaidu");
  popSearch.append(NGoogle);
  popSearch.append(NBaidu);
  popSearch.show_all();
  NGoogle.signal_activate().connect(sigc::mem_fun(*this, &AddressBar::NGoogleClick));
  NBaidu.signal_activate().connect(sigc::mem_fun(*this, &AddressBar::NBaiduClick));
  // Shows the default engine's icon before anyone has picked one.
  ShowEngine();
  pnlWebMenu.pack_start(edtSearch, Gtk::PACK_SHRINK);
  pnlAdr.pack_start(pnlWebMenu, Gtk::PACK_SHRINK);
}

// The primary icon and its tip are how the box shows its engine, so whoever changes engine_ must
// call this afterwards, as the two menu handlers do.
void AddressBar::ShowEngine() {
  edtSearch.set_icon_from_icon_name(engine_ == kWebSearch ? "web-browser" : "applications-games",
                                    Gtk::ENTRY_ICON_PRIMARY);
  edtSearch.set_icon_tooltip_text(engine_ == kWebSearch ? "百度" : "谷歌", Gtk::ENTRY_ICON_PRIMARY);
}

// Typed text survives only if all three hold: same tab, edited, and focus still in the bar. With
// "abc" typed while tab 3 is shown, a load of tab 3 returns here, but a call for tab 4 replaces
// the text.
void AddressBar::ShowAddress(const std::string& url, std::int32_t tab_handle) {
  if (tab_handle == shown_tab_ && edited_ && edtUrl.has_focus()) {
    return;
  }
  shown_tab_ = tab_handle;
  edited_ = false;
  // The changed signal is emitted inside set_text, so the flag is needed just for that call.
  showing_ = true;
  edtUrl.set_text(url);
  showing_ = false;
}

void AddressBar::FocusAddress() {
  edtUrl.grab_focus();
  edtUrl.select_region(0, -1);
}

void AddressBar::OnActive(const std::function<void(host::WebControlClient&, std::int32_t)>& call) {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr || !tab->SharedWebControl()) {
    return;
  }
  try {
    // An error leaves `call` at the point where it was thrown. Go relies on this: its navigated
    // flag then stays false and the address is opened through the signal instead.
    call(*tab->SharedWebControl(), tab->TabHandle());
  } catch (const host::WebControlError&) {
    // The tab's host has gone; switching to the tab again removes it.
  }
}

void AddressBar::btnGoClick() {
  // What was typed has gone: the page it opens shows its own address when it loads.
  edited_ = false;
  Go(edtUrl.get_text());
}

void AddressBar::Go(const std::string& typed) {
  const TypedTarget target = ClassifyTyped(typed);
  std::string address;
  if (target.kind == TypedTarget::kAddress) {
    address = target.text;
  } else if (target.kind == TypedTarget::kSearch) {
    address = SearchAddress(engine_, target.text).value_or("");
  }
  // The address is empty for text of any other kind and for a search that yields none. In those
  // cases, or without an active tab, nothing is recorded or opened.
  if (address.empty() || tabs_.Active() == nullptr) {
    return;
  }
  // Search words are not recorded, so the drop-down and the completion list hold addresses only.
  if (target.kind == TypedTarget::kAddress) {
    RecordTypedUrl(registry_, address);
  }
  // A blank page takes the address itself; any other page keeps its game and the address gets a tab.
  bool navigated = false;
  OnActive([&](host::WebControlClient& client, std::int32_t handle) {
    if (client.WebUrl(handle) == "about:blank") {
      client.Navigate(handle, address, "");
      navigated = true;
    }
  });
  if (!navigated) {
    open_.emit(address);
  }
}

void AddressBar::btnBackClick() {
  OnActive([](host::WebControlClient& client, std::int32_t handle) { client.WebBack(handle); });
}

void AddressBar::btnNextClick() {
  OnActive([](host::WebControlClient& client, std::int32_t handle) { client.WebForward(handle); });
}

void AddressBar::btnRefreshClick() {
  OnActive([](host::WebControlClient& client, std::int32_t handle) { client.WebRefresh(handle); });
}

void AddressBar::btnDropClick() {
  typed_list_ = ReadTypedUrls(registry_);
  // get_children returns a separate vector, so removing items while walking it is fine. The items
  // come from plain new and are not managed by the menu, hence the delete.
  for (Gtk::Widget* item : cbbUrlList.get_children()) {
    cbbUrlList.remove(*item);
    delete item;
  }
  for (const std::string& url : typed_list_) {
    auto* item = new Gtk::MenuItem(url);
    // The address is captured by value, because the item outlives the loop and typed_list_ is
    // replaced at the next opening.
    item->signal_activate().connect([this, url] { cbbUrlListSelect(url); });
    cbbUrlList.append(*item);
    item->show();
  }
  cbbUrlList.popup_at_widget(&edtUrl, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void AddressBar::cbbUrlListSelect(const std::string& url) {
  // This marks the bar as edited; btnGoClick clears the mark again, so the loaded page can show
  // its address.
  edtUrl.set_text(url);
  btnGoClick();
}

void AddressBar::FillCompletion() {
  completion_model_->clear();
  for (const std::string& url : ReadTypedUrls(registry_)) {
    (*completion_model_->append())[completion_text_] = url;
  }
}

// Does not pass through Go: the search is not recorded and is opened by signal even when the
// active page is blank.
void AddressBar::edtSearchRightButtonClick() {
  if (const auto address = SearchAddress(engine_, edtSearch.get_text().raw())) {
    open_.emit(*address);
  }
}

}  // namespace playdock::shell
