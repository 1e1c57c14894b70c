#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/favorites/favorite_tree.h"
#include "shell/kit/tree_clicks.h"
#include "shell/opening/game_opener.h"

namespace playdock::shell {

// The favourites in the left panel ("收藏夹"): a click on a link opens it in a new anonymous tab; the
// menu of the selected node organises the favourites or deletes the node; the tab menu adds the active
// page. The tree is read from the folder again after every change.
class FavoritesPanel {
 public:
  explicit FavoritesPanel(GameOpener& opener, std::filesystem::path root = FavoritesFolder());
  FavoritesPanel(const FavoritesPanel&) = delete;
  FavoritesPanel& operator=(const FavoritesPanel&) = delete;

  Gtk::Widget& Widget() { return FavTreelist.Widget(); }
  FavoriteTree& Tree() { return FavTreelist; }
  Gtk::Menu& Menu() { return pmFavMan; }

  // Reads the favourites folder again.
  void Refresh() { FavTreelist.Refresh(); }

  // A link was chosen: its page in a new tab with a fresh anonymous profile. Only web pages open.
  void FavTreelistNavigate(const std::string& url);
  // A left click on a node: a link opens, a folder opens or closes.
  void Click(const Gtk::TreeModel::Path& path);
  // A right press on a node (or beside the nodes): the menu, but only for the node that is already
  // selected; a press on another node selects it and shows nothing.
  Gtk::Menu* FavTreelistMouseDown(const std::optional<Gtk::TreeModel::Path>& path);

  // "整理收藏夹": the organising dialog on the favourites folder, then the tree is read again.
  void MenuItem1Click();
  // "删除收藏": asks, then deletes the selected link, or the selected folder with all it holds.
  void MenuItem5Click();
  // The tab menu's "添加到收藏夹": asks for the name and folder, writes the link, shows it.
  void AddFavorite(const std::string& url, const std::string& title);

 private:
  GameOpener& opener_;
  FavoriteTree FavTreelist;
  TreeClicks clicks_;
  Gtk::Menu pmFavMan;
  Gtk::MenuItem MenuItem1{"整理收藏夹"};
  Gtk::SeparatorMenuItem MenuItem4;
  Gtk::MenuItem MenuItem5{"删除收藏"};
};

}  // namespace playdock::shell
