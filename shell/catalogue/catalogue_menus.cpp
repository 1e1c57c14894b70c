/*
 * Assembles the address menu and the game menu once, and refills the quick-login submenu on
 * request. BuildQuickLoginMenu has to run for an address before its menu opens, or the submenu
 * still lists the accounts of the previous one.
 */
#include "shell/catalogue/catalogue_menus.h"

#include "startup/accessible.h"
#include "store/account_queries.h"

namespace playdock::shell {

CatalogueMenus::CatalogueMenus() {
  startup::SetAccessibleId(pmLeft1, "pmLeft1");
  startup::SetAccessibleId(pmLeft, "pmLeft");
  N13.set_submenu(N13Menu);
  startup::SetAccessibleId(N13Menu, "N13Menu");
  for (auto [item, id] : {std::pair<Gtk::MenuItem*, const char*>{&N13, "N13"},
                          {&N12, "N12"},
                          {&MenuItem2, "MenuItem2"},
                          {&N16, "N16"},
                          {&MenuItem7, "MenuItem7"}}) {
    startup::SetAccessibleId(*item, id);
    pmLeft1.append(*item);
  }
  for (auto [item, id] : {std::pair<Gtk::MenuItem*, const char*>{&N17, "N17"}, {&N8, "N8"}}) {
    startup::SetAccessibleId(*item, id);
    pmLeft.append(*item);
  }
  // A menu displays only items that are themselves visible. Quick-login items are added after this
  // call, so each is shown separately.
  pmLeft1.show_all();
  pmLeft.show_all();
}

void CatalogueMenus::BuildQuickLoginMenu(store::Database& db, const std::string& address_id) {
  // get_children returns a separate vector, so removing items while looping is fine. The items
  // were created with plain new and are deleted here for that reason.
  for (Gtk::Widget* item : N13Menu.get_children()) {
    N13Menu.remove(*item);
    delete item;
  }
  std::vector<store::TUser> accounts;
  try {
    accounts = store::SelectAccountsOfAddress(db, address_id);
  } catch (const store::DatabaseError&) {
    // An empty submenu: there is nothing to log in with.
  }
  for (const auto& account : accounts) {
    auto* item = new Gtk::MenuItem(account.user_name);
    startup::SetAccessibleId(*item, "QuickLoginItem");
    // The id is captured by value because the accounts vector is gone by the time an item is
    // picked.
    item->signal_activate().connect([this, id = account.id] { quick_login_.emit(id); });
    N13Menu.append(*item);
    item->show();
  }
}

std::vector<std::string> CatalogueMenus::QuickLoginCaptions() const {
  std::vector<std::string> captions;
  for (const Gtk::Widget* item : N13Menu.get_children()) {
    // The cast holds because BuildQuickLoginMenu puts nothing but Gtk::MenuItem objects into this
    // submenu.
    captions.push_back(static_cast<const Gtk::MenuItem*>(item)->get_label());
  }
  return captions;
}

void CatalogueMenus::SetAddressEditing(bool enabled) {
  N16.set_sensitive(enabled);
  MenuItem7.set_sensitive(enabled);
}

}  // namespace playdock::shell
