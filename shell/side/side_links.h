#pragma once

#include <gtkmm/button.h>
#include <gtkmm/liststore.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treeview.h>

#include <optional>

#include "shell/kit/tree_clicks.h"
#include "shell/opening/game_opener.h"

namespace playdock::shell {

// The maker's pages around the catalogue: the mini-game directory ("小游戏"), the help link above the
// panels and the problem report of the status bar. Each opens its page in a new tab: mini games and help
// share one anonymous profile, every problem report gets a fresh one.
class SideLinks {
 public:
  explicit SideLinks(GameOpener& opener);
  SideLinks(const SideLinks&) = delete;
  SideLinks& operator=(const SideLinks&) = delete;

  // What the "小游戏" panel shows.
  Gtk::Widget& MiniGames() { return scroller_; }
  Gtk::TreeView& FlashTree() { return tvFlash; }
  // The help link, for the row above the panels.
  Gtk::Button& HelpLink() { return lblGoBBS; }

  // A click on a category: its page on the mini-game site.
  void tvFlashClick(const Gtk::TreeModel::Path& path);
  void lblGoBBSClick();
  void spBugClick();

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(caption); }
    Gtk::TreeModelColumn<Glib::ustring> caption;
  };

  GameOpener& opener_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> categories_;
  Gtk::TreeView tvFlash;
  Gtk::ScrolledWindow scroller_;
  TreeClicks clicks_;
  Gtk::Button lblGoBBS;
};

}  // namespace playdock::shell
