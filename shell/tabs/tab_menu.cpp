#include "shell/tabs/tab_menu.h"

#include "platform/prompts.h"
#include "platform/text.h"
#include "startup/accessible.h"

namespace playdock::shell {

TabMenu::TabMenu(TabStrip& tabs) : tabs_(tabs) {
  startup::SetAccessibleId(popTab, "popTab");
  for (auto [item, id] : {std::pair<Gtk::MenuItem*, const char*>{&N11, "N11"},
                          {&N21, "N21"},
                          {&N1, "N1"},
                          {&N31, "N31"},
                          {&NMute, "NMute"},
                          {&N18, "N18"},
                          {&N19, "N19"},
                          {&N20, "N20"},
                          {&N22, "N22"}}) {
    startup::SetAccessibleId(*item, id);
    popTab.append(*item);
  }
  popTab.show_all();
  N11.signal_activate().connect(sigc::mem_fun(*this, &TabMenu::N11Click));
  N1.signal_activate().connect(sigc::mem_fun(*this, &TabMenu::N1Click));
  N31.signal_activate().connect(sigc::mem_fun(*this, &TabMenu::N31Click));
  N19.signal_activate().connect(sigc::mem_fun(*this, &TabMenu::N19Click));
  NMute.signal_activate().connect(sigc::mem_fun(*this, &TabMenu::NMuteClick));
  N22.signal_activate().connect([this] { new_page_.emit(); });
}

void TabMenu::Popup(const GdkEvent* event) {
  popTabPopup();
  N_TRzTabSheet* tab = tabs_.Active();
  if (event == nullptr && tab != nullptr) {
    // From the keyboard: below the tab it is for, with its first item selected.
    popTab.popup_at_widget(&tab->TabLabel(), Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
    popTab.select_first(false);
    return;
  }
  popTab.popup_at_pointer(event);
}

void TabMenu::popTabPopup() {
  N_TRzTabSheet* tab = tabs_.Active();
  syncing_ = true;
  N1.set_active(tab != nullptr && tab->State().TabLocked);
  N31.set_active(tab != nullptr && tab->State().TabPassword.Protected());
  NMute.set_active(tab != nullptr && tab->State().Muted);
  syncing_ = false;
  N19.set_sensitive(!add_favourite_.empty());
}

void TabMenu::N11Click() {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    return;
  }
  const TabId id = tab->Id();
  std::string name = tab->Hint();
  if (!platform::ShowInputDialog("输入", "请输入一个新的名字", name, false, 20) ||
      (tab = tabs_.Find(id)) == nullptr) {
    return;
  }
  // The tab keeps this name: later pages no longer rename it. An empty name empties the tool tip and
  // leaves the caption as it was.
  tab->State().AllowChangeCaption = false;
  tab->SetHint(name);
  FitTabCaption(*tab);
}

void TabMenu::N1Click() {
  if (syncing_) {
    return;
  }
  if (N_TRzTabSheet* tab = tabs_.Active()) {
    tab->State().TabLocked = !tab->State().TabLocked;
  }
}

void TabMenu::N31Click() {
  if (syncing_) {
    return;
  }
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    return;
  }
  const TabId id = tab->Id();
  std::string password = tab->State().TabPassword.Typed();
  if (platform::ShowInputDialog("输入", "请输入保护密码", password, true, 8) &&
      (tab = tabs_.Find(id)) != nullptr) {
    tab->State().TabPassword.Set(password);  // empty: no protection
  }
}

void TabMenu::NMuteClick() {
  if (syncing_) {
    return;
  }
  if (N_TRzTabSheet* tab = tabs_.Active()) {
    mute_toggled_.emit(*tab);
  }
}

void TabMenu::N19Click() {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr || !tab->SharedWebControl()) {
    return;
  }
  const auto client = tab->SharedWebControl();
  const std::int32_t handle = tab->TabHandle();
  try {
    const std::string title = client->WebTitle(handle);
    const std::string url = client->WebUrl(handle);
    // A page without a title is kept under its address, which the person may change in the dialog.
    if (!platform::TrimBlanks(url).empty()) {
      add_favourite_.emit(url, platform::TrimBlanks(title).empty() ? url : title);
    }
  } catch (const host::WebControlError&) {
    // A tab whose host has gone has nothing to add.
  }
}

}  // namespace playdock::shell
