#include "shell/catalogue/catalogue_menus.h"

#include "shell/opening/login_all.h"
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
  for (Gtk::Widget* item : N13Menu.get_children()) {
    N13Menu.remove(*item);
    delete item;
  }
  login_all_item_ = nullptr;
  account_items_.clear();
  std::vector<store::TUser> accounts;
  try {
    accounts = store::SelectAccountsOfAddress(db, address_id);
  } catch (const store::DatabaseError&) {
    // An empty submenu: there is nothing to log in with.
  }
  if (!accounts.empty()) {
    login_all_item_ = new Gtk::MenuItem(kLoginAllCaption);
    startup::SetAccessibleId(*login_all_item_, "LoginAllItem");
    login_all_item_->signal_activate().connect([this] { login_all_.emit(); });
    N13Menu.append(*login_all_item_);
    auto* separator = new Gtk::SeparatorMenuItem();
    N13Menu.append(*separator);
    login_all_item_->show();
    separator->show();
  }
  for (const auto& account : accounts) {
    auto* item = new Gtk::MenuItem(account.user_name);
    account_items_.push_back(item);
    startup::SetAccessibleId(*item, "QuickLoginItem");
    item->signal_activate().connect([this, id = account.id] { quick_login_.emit(id); });
    N13Menu.append(*item);
    item->show();
  }
}

std::vector<std::string> CatalogueMenus::QuickLoginCaptions() const {
  std::vector<std::string> captions;
  for (const Gtk::MenuItem* item : account_items_) {
    captions.push_back(item->get_label());
  }
  return captions;
}

void CatalogueMenus::SetAddressEditing(bool enabled) {
  N16.set_sensitive(enabled);
  MenuItem7.set_sensitive(enabled);
}

}  // namespace playdock::shell
