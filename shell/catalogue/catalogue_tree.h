#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <cstdint>

#include "shell/kit/tree_display.h"
#include "store/database.h"

namespace playdock::shell {

// One catalogue tree: the games of one category at the top, each game's addresses beneath it, and an entry
// at the end of each level for adding a game or an address.
class CatalogueTree {
 public:
  // `id` is the tree's control name; `category` its Tag, the GAMETYPE every command on it uses.
  CatalogueTree(const char* id, const char* caption, std::int32_t category);
  CatalogueTree(const CatalogueTree&) = delete;
  CatalogueTree& operator=(const CatalogueTree&) = delete;

  std::int32_t Tag() const { return category_; }
  Gtk::TreeView& View() { return view_; }
  Gtk::Widget& Widget() { return scroller_; }
  Glib::RefPtr<Gtk::TreeStore> Store() { return nodes_.Model(); }

  void Clear();
  // Fills the emptied tree from the database. A games query that cannot even run leaves the tree empty
  // and returns false: the rest of the load is abandoned. A failure later stops the load there; the
  // tree keeps what was read, still gets the add entries of the level that failed, and false is
  // returned as well.
  bool Load(store::Database& db);

 private:
  const char* AddGameCaption() const;

  std::int32_t category_;
  NodeStore nodes_;
  Gtk::TreeView view_;
  Gtk::ScrolledWindow scroller_;
};

// Reloads both trees, the web-game tree first; stops after the tree whose load failed.
void LoadCatalogueTrees(store::Database& db, CatalogueTree& web_games, CatalogueTree& communities);

}  // namespace playdock::shell
