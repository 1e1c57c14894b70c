#pragma once

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>

#include <array>

#include "shell/tabs/navigation_rules.h"
#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// The refresh menu (pmWebConfig): how often the active tab reloads by itself. The interval belongs to the
// tab; the menu only shows the active tab's setting, one item checked.
class RefreshMenu {
 public:
  explicit RefreshMenu(TabStrip& tabs);

  Gtk::Menu& Menu() { return pmWebConfig; }
  // Shows the menu with its left edge at the pane's and 135 pixels above the pane's top.
  void spWebConfigClick(Gtk::Widget& pane);

  void pmWebConfigPopup();
  void mi0Click();
  // One of the four fixed intervals.
  void PresetClick(unsigned interval_ms);
  void miCustClick();

  // The item that is checked now, and the custom item's caption.
  RefreshChoice Checked() const;
  std::string CustomCaption() const { return miCust.get_label(); }

 private:
  void Check(RefreshChoice choice);

  TabStrip& tabs_;
  Gtk::Menu pmWebConfig;
  Gtk::CheckMenuItem mi0{"关闭"};
  Gtk::CheckMenuItem mi300{"5分钟"};
  Gtk::CheckMenuItem mi600{"10分钟"};
  Gtk::CheckMenuItem mi1800{"30分钟"};
  Gtk::CheckMenuItem mi3600{"60分钟"};
  Gtk::CheckMenuItem miCust{std::string(kCustomRefreshPrefix) + "60"};
  // In the order of RefreshChoice.
  std::array<Gtk::CheckMenuItem*, 6> items_{&mi0, &mi300, &mi600, &mi1800, &mi3600, &miCust};
  bool syncing_ = false;
};

}  // namespace playdock::shell
