#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>
#include <sigc++/signal.h>

#include <string>
#include <vector>

#include "store/database.h"

namespace playdock::shell {

// The right-click menus of the catalogue: pmLeft1 for an address (also used by the history tree), pmLeft
// for a game. Their items only announce themselves; the commands live elsewhere.
class CatalogueMenus {
 public:
  CatalogueMenus();
  CatalogueMenus(const CatalogueMenus&) = delete;
  CatalogueMenus& operator=(const CatalogueMenus&) = delete;

  // Empties the quick-login submenu and fills it with one item per saved account of the address, in the
  // order the database returns them, below "全部登录" when there are any; picking one emits
  // signal_quick_login with the account's id, "全部登录" emits signal_login_all.
  void BuildQuickLoginMenu(store::Database& db, const std::string& address_id);
  // The accounts' names as the submenu lists them.
  std::vector<std::string> QuickLoginCaptions() const;
  sigc::signal<void(std::string)>& signal_quick_login() { return quick_login_; }
  sigc::signal<void()>& signal_login_all() { return login_all_; }
  // The submenu's "全部登录" while it has accounts; nullptr otherwise.
  Gtk::MenuItem* LoginAllItem() { return login_all_item_; }

  // Editing and deleting an address: on for catalogue addresses, off for history entries.
  void SetAddressEditing(bool enabled);

  Gtk::Menu pmLeft1;
  Gtk::MenuItem N13{"快速登录"};
  Gtk::Menu N13Menu;
  Gtk::SeparatorMenuItem N12;
  Gtk::MenuItem MenuItem2{"维护登录信息"};
  Gtk::MenuItem N16{"修改此地址"};
  Gtk::MenuItem MenuItem7{"删除此地址"};

  Gtk::Menu pmLeft;
  Gtk::MenuItem N17{"修改游戏名称"};
  Gtk::MenuItem N8{"删除此游戏"};

 private:
  sigc::signal<void(std::string)> quick_login_;
  sigc::signal<void()> login_all_;
  Gtk::MenuItem* login_all_item_ = nullptr;
  std::vector<Gtk::MenuItem*> account_items_;
};

}  // namespace playdock::shell
