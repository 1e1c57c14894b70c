#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <optional>

#include "shell/catalogue/catalogue_menus.h"
#include "shell/kit/tree_clicks.h"
#include "shell/kit/tree_context.h"
#include "shell/kit/tree_display.h"
#include "shell/opening/game_opener.h"
#include "store/database.h"

namespace playdock::shell {

// The open history of the left panel, "最近访问": the addresses opened today, one day ago, two days ago and
// three to seven days ago, each under its day group, and an entry that clears the history. A click opens
// an entry again (anonymously); a right press offers the entry's quick-login menu.
class HistoryPanel {
 public:
  HistoryPanel(store::Database& db, GameOpener& opener, TreeContext& context, CatalogueMenus& menus);
  HistoryPanel(const HistoryPanel&) = delete;
  HistoryPanel& operator=(const HistoryPanel&) = delete;

  // What the window's "最近访问" panel shows.
  Gtk::Widget& Content() { return scroller_; }
  Gtk::TreeView& View() { return vstHistory; }

  // Rebuilds the tree from the database: the four day groups (closed) with their entries, then the clear
  // entry. A group whose entries cannot be read stays empty.
  void actLoadHistory();
  // A left click on a node: an entry opens, the clear entry asks and clears; groups do nothing.
  void vstHistoryClick(const Gtk::TreeModel::Path& path);
  // A right press on a node (or none): makes it the context node and names the menu to show, if any.
  Gtk::Menu* ContextPress(const std::optional<Gtk::TreeModel::Path>& path);

 private:
  void ClearHistory();

  store::Database& db_;
  GameOpener& opener_;
  TreeContext& context_;
  CatalogueMenus& menus_;
  NodeStore nodes_;
  Gtk::TreeView vstHistory;
  Gtk::ScrolledWindow scroller_;
  TreeClicks clicks_;
};

inline constexpr const char* kClearHistoryCaption = "清除历史记录";

}  // namespace playdock::shell
