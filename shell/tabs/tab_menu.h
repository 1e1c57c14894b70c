#pragma once

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include <string>

#include "shell/tabs/tab_strip.h"

namespace playdock::shell {

// The active tab's menu (popTab): rename, lock, protect with a password, add to the favourites, new page.
// Every command acts on the active tab and does nothing without one.
class TabMenu {
 public:
  explicit TabMenu(TabStrip& tabs);

  Gtk::Menu& Menu() { return popTab; }
  // Shows the menu at the pointer of `event` (nullptr: at the pointer now), its checks made current.
  void Popup(const GdkEvent* event);

  void popTabPopup();
  void N11Click();    // rename
  void N1Click();     // lock or unlock
  void N31Click();    // protect
  void N19Click();    // add to the favourites
  void NMuteClick();  // the tab's sound off or on

  // "静音": the person turns the active tab's sound off or on.
  sigc::signal<void(N_TRzTabSheet&)>& signal_mute_toggled() { return mute_toggled_; }

  // "新建浏览页": a new blank page.
  sigc::signal<void()>& signal_new_page() { return new_page_; }
  // The active page's address and title for the favourites; the item is offered only while someone
  // keeps favourites.
  sigc::signal<void(const std::string& url, const std::string& title)>& signal_add_favourite() {
    return add_favourite_;
  }

 private:
  TabStrip& tabs_;
  Gtk::Menu popTab;
  Gtk::MenuItem N11{"修改标签页名称"};
  Gtk::SeparatorMenuItem N21;
  Gtk::CheckMenuItem N1{"锁定标签页"};
  Gtk::CheckMenuItem N31{"保护标签页"};
  Gtk::CheckMenuItem NMute{kMuteCaption};
  Gtk::SeparatorMenuItem N18;
  Gtk::MenuItem N19{"添加到收藏夹"};
  Gtk::SeparatorMenuItem N20;
  Gtk::MenuItem N22{"新建浏览页"};
  sigc::signal<void()> new_page_;
  sigc::signal<void(N_TRzTabSheet&)> mute_toggled_;
  sigc::signal<void(const std::string&, const std::string&)> add_favourite_;
  // Set while the checks are made to show the tab's state, which must not toggle it.
  bool syncing_ = false;
};

}  // namespace playdock::shell
