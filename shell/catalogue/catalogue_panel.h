#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "shell/catalogue/catalogue_commands.h"
#include "shell/catalogue/catalogue_menus.h"
#include "shell/catalogue/catalogue_search.h"
#include "shell/catalogue/catalogue_tree.h"
#include "shell/kit/tree_clicks.h"
#include "shell/kit/tree_context.h"
#include "shell/kit/tree_display.h"
#include "shell/opening/game_opener.h"
#include "store/database.h"

namespace playdock::shell {

// The game catalogue of the left panel: the search box and the trees of the two categories, web games and
// communities; a left click opens an address or adds a game or an address, a right click (or the menu key)
// opens the address or game menu on the context node. The window puts the trees into its category panels.
class CataloguePanel {
 public:
  CataloguePanel(store::Database& db, GameOpener& opener);
  CataloguePanel(const CataloguePanel&) = delete;
  CataloguePanel& operator=(const CataloguePanel&) = delete;

  // The search row above the category panels.
  Gtk::Widget& SearchRow() { return search_.Widget(); }

  // Reloads both trees from the database.
  void actLoadWebGamePnl();
  // Opens the maker's site search for the text in a new anonymous tab.
  void actLoadWebGamePnlLike(const std::string& text);

  // A left click on a node that the click has selected.
  void vstWebGameClick(CatalogueTree& tree, const Gtk::TreeModel::Path& path);
  // Which menu a right press on a node opens (none for no node and for add entries). The press makes the
  // node the context node and selects it; for an address it refills the quick-login submenu.
  enum class Menu { kNone, kAddress, kGame };
  Menu ContextPress(CatalogueTree& tree, const std::optional<Gtk::TreeModel::Path>& path);

  CatalogueTree& WebGames() { return vstWebGame; }
  CatalogueTree& Communities() { return vstSNS; }
  CatalogueMenus& Menus() { return menus_; }
  CatalogueCommands& Commands() { return commands_; }
  CatalogueSearch& Search() { return search_; }
  TreeContext& Context() { return context_; }

 private:
  Gtk::Menu* MenuOf(Menu menu);

  store::Database& db_;
  GameOpener& opener_;
  TreeContext context_;
  CatalogueMenus menus_;
  CatalogueCommands commands_;
  CatalogueSearch search_;
  CatalogueTree vstWebGame{"vstWebGame", "WebGame网页游戏", 1};
  CatalogueTree vstSNS{"vstSNS", "SNS社区", 2};
  std::vector<std::unique_ptr<TreeClicks>> clicks_;
};

}  // namespace playdock::shell
