/*
 * Connects the two category trees with the menus, the commands and the search box. A left click
 * goes to vstWebGameClick, which opens an address or starts an addition; a right press goes to
 * ContextPress, which records the node in context_ and chooses the menu. The menu items then act
 * through commands_ on that same context_. Additions and a search reset both lead back to
 * actLoadWebGamePnl.
 */
#include "shell/catalogue/catalogue_panel.h"

#include "startup/accessible.h"

namespace playdock::shell {

CataloguePanel::CataloguePanel(store::Database& db, GameOpener& opener)
    : db_(db), opener_(opener), commands_(db, opener, context_) {
  for (CatalogueTree* tree : {&vstWebGame, &vstSNS}) {
    // The tree pointer is captured by value, since the loop variable ends with each pass. The
    // trees are declared before clicks_, so they outlive the handlers that point to them.
    clicks_.push_back(std::make_unique<TreeClicks>(
        tree->View(), [this, tree](const Gtk::TreeModel::Path& path) { vstWebGameClick(*tree, path); },
        [this, tree](const std::optional<Gtk::TreeModel::Path>& path) {
          return MenuOf(ContextPress(*tree, path));
        }));
  }
  menus_.MenuItem2.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::MenuItem2Click));
  menus_.N16.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::N16Click));
  menus_.MenuItem7.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::MenuItem7Click));
  menus_.N17.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::N17Click));
  menus_.N8.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::N8Click));
  menus_.signal_quick_login().connect(sigc::mem_fun(commands_, &CatalogueCommands::QuickLoginItemClick));
  commands_.signal_catalogue_changed().connect(sigc::mem_fun(*this, &CataloguePanel::actLoadWebGamePnl));
  search_.signal_reset().connect(sigc::mem_fun(*this, &CataloguePanel::actLoadWebGamePnl));
  search_.signal_search().connect(sigc::mem_fun(*this, &CataloguePanel::actLoadWebGamePnlLike));
}

void CataloguePanel::actLoadWebGamePnl() {
  // The context refers to a row of the old contents, so it is dropped before the trees are emptied
  // and refilled.
  context_.Clear();
  LoadCatalogueTrees(db_, vstWebGame, vstSNS);
}

void CataloguePanel::actLoadWebGamePnlLike(const std::string& text) {
  opener_.OpenGame(SiteSearchAddress(), SiteSearchPostData(text), "");
}

void CataloguePanel::vstWebGameClick(CatalogueTree& tree, const Gtk::TreeModel::Path& path) {
  const auto node = NodeAtPath(tree.View(), path);
  if (!node) {
    return;
  }
  const TreeNodeRecord& record = node->record;
  // Add entries share one id, and their level tells what they add: at level 0 a game of this
  // tree's category, at level 1 an address for the parent game.
  if (record.id == kAddNodeId) {
    if (record.level == 0) {
      commands_.AddGame(tree.Tag());
    } else if (node->parent) {
      commands_.AddAddress(tree.Tag(), node->parent->id);
    }
    return;
  }
  // A click on a game row itself opens nothing; only level 1 rows hold addresses.
  if (record.level == 1) {
    opener_.OpenGame(record, node->parent ? &*node->parent : nullptr, "");
  }
}

CataloguePanel::Menu CataloguePanel::ContextPress(CatalogueTree& tree,
                                                  const std::optional<Gtk::TreeModel::Path>& path) {
  // Runs before the add entries are sorted out, so a press on one of them still passes through the
  // context although no menu opens.
  const auto node = PressNode(context_, tree.View(), path);
  if (!node) {
    return Menu::kNone;
  }
  if (node->record.id == kAddNodeId) {
    return Menu::kNone;
  }
  if (node->record.level == 1) {
    // The address menu is shared with the history tree, where editing is off, so it has to be
    // switched on again at each press here.
    menus_.SetAddressEditing(true);
    menus_.BuildQuickLoginMenu(db_, node->record.id);
    return Menu::kAddress;
  }
  return Menu::kGame;
}

Gtk::Menu* CataloguePanel::MenuOf(Menu menu) {
  switch (menu) {
    case Menu::kAddress:
      return &menus_.pmLeft1;
    case Menu::kGame:
      return &menus_.pmLeft;
    case Menu::kNone:
      break;
  }
  // Null stands for no menu; the other results stay owned by menus_.
  return nullptr;
}

}  // namespace playdock::shell
