#include "shell/tabs/refresh_menu.h"

#include "platform/prompts.h"
#include "platform/text.h"
#include "startup/accessible.h"

namespace playdock::shell {

RefreshMenu::RefreshMenu(TabStrip& tabs) : tabs_(tabs) {
  startup::SetAccessibleId(pmWebConfig, "pmWebConfig");
  const char* ids[] = {"mi0", "mi300", "mi600", "mi1800", "mi3600", "miCust"};
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // This changes only the look; GTK does not group the items, so exclusivity comes from Check.
    items_[i]->set_draw_as_radio(true);
    startup::SetAccessibleId(*items_[i], ids[i]);
    pmWebConfig.append(*items_[i]);
  }
  pmWebConfig.show_all();
  Check(RefreshChoice::kOff);
  mi0.signal_activate().connect([this] {
    if (!syncing_) {
      mi0Click();
    }
  });
  for (std::size_t i = 0; i < 4; ++i) {
    // Item 0 is the off item, so preset i belongs to item i + 1.
    items_[i + 1]->signal_activate().connect([this, interval = kRefreshPresets[i]] {
      if (!syncing_) {
        PresetClick(interval);
      }
    });
  }
  miCust.signal_activate().connect([this] {
    if (!syncing_) {
      miCustClick();
    }
  });
}

void RefreshMenu::Check(RefreshChoice choice) {
  // set_active emits the activate signal when it changes an item, so without this flag marking an
  // item would run its click handler and alter the tab's interval.
  syncing_ = true;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    items_[i]->set_active(static_cast<std::size_t>(choice) == i);
  }
  syncing_ = false;
}

RefreshChoice RefreshMenu::Checked() const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->get_active()) {
      return static_cast<RefreshChoice>(i);
    }
  }
  return RefreshChoice::kOff;
}

void RefreshMenu::spWebConfigClick(Gtk::Widget& pane) {
  pmWebConfigPopup();
  Gdk::Rectangle at(pane.get_allocation().get_x(), pane.get_allocation().get_y() - 135, 1, 1);
  pmWebConfig.popup_at_rect(pane.get_window(), at, Gdk::GRAVITY_NORTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void RefreshMenu::pmWebConfigPopup() {
  N_TRzTabSheet* tab = tabs_.Active();
  const auto interval = tab != nullptr ? tab->RefreshInterval() : std::nullopt;
  const RefreshChoice choice = RefreshChoiceFor(interval);
  if (choice == RefreshChoice::kCustom) {
    // The caption changes only for a custom interval, so the last custom value stays on offer
    // while the tab is off or on a preset. 90000 ms shows as 90 after the prefix.
    miCust.set_label(std::string(kCustomRefreshPrefix) + SecondsText(*interval));
  }
  Check(choice);
}

void RefreshMenu::mi0Click() {
  if (N_TRzTabSheet* tab = tabs_.Active()) {
    tab->SetRefreshInterval(std::nullopt);
  }
  Check(RefreshChoice::kOff);
}

void RefreshMenu::PresetClick(unsigned interval_ms) {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    // GTK has already toggled the clicked item by now; syncing again puts the marks back.
    pmWebConfigPopup();
    return;
  }
  tab->SetRefreshInterval(interval_ms);
  Check(RefreshChoiceFor(interval_ms));
}

void RefreshMenu::miCustClick() {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    pmWebConfigPopup();
    return;
  }
  const TabId id = tab->Id();
  std::string seconds = miCust.get_label();
  if (seconds.starts_with(kCustomRefreshPrefix)) {
    seconds.erase(0, std::string_view(kCustomRefreshPrefix).size());
  }
  if (seconds.empty()) {
    seconds = "60";
  }
  if (!platform::ShowInputDialog("输入", "间隔不能小于10秒", seconds, false, 20)) {
    pmWebConfigPopup();
    return;
  }
  const auto parsed = ParseRefreshSeconds(seconds);
  // The question's wait may have closed the tab.
  if ((tab = tabs_.Find(id)) == nullptr) {
    return;
  }
  if (!parsed) {
    tab->SetRefreshInterval(std::nullopt);
    platform::ShowMessage("输入错误！", "提示", platform::MessageIcon::kError);
    Check(RefreshChoice::kOff);
    return;
  }
  tab->SetRefreshInterval(*parsed * 1000);
  miCust.set_label(std::string(kCustomRefreshPrefix) + std::string(platform::TrimBlanks(seconds)));
  Check(RefreshChoice::kCustom);
}

}  // namespace playdock::shell
