#pragma once

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <filesystem>
#include <optional>
#include <string>

#include "shell/favorites/favorite_files.h"

namespace playdock::shell {

// A tree of the favourites folder: the folder itself at the top ("IE收藏夹"), its folders and links below.
// Filling it again keeps the folders that were open open.
class FavoriteTree {
 public:
  // `id` is the view's accessible id.
  FavoriteTree(const char* id, std::filesystem::path root);
  FavoriteTree(const FavoriteTree&) = delete;
  FavoriteTree& operator=(const FavoriteTree&) = delete;

  Gtk::TreeView& View() { return view_; }
  Gtk::Widget& Widget() { return scroller_; }
  const std::filesystem::path& Root() const { return root_; }

  // Reads the folder again.
  void Refresh();

  // What a row stands for.
  struct Node {
    enum class Kind { kRoot, kFolder, kLink };
    Kind kind = Kind::kRoot;
    std::filesystem::path path;
    std::string name;
    std::string url;
  };
  std::optional<Node> NodeAt(const Gtk::TreeModel::Path& path) const;
  std::optional<Node> Selected() const;
  // The row of the entry with that path (the root's row for the root), if it is shown.
  std::optional<Gtk::TreeModel::Path> PathOf(const std::filesystem::path& entry) const;
  // The tool tip of a row as the toolkit reads it (markup).
  std::string TooltipMarkup(const Gtk::TreeModel::Path& row) const;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() {
      add(icon);
      add(name);
      add(url);
      add(path);
      add(kind);
      add(tooltip);
    }
    Gtk::TreeModelColumn<Glib::ustring> icon;
    Gtk::TreeModelColumn<Glib::ustring> name;
    Gtk::TreeModelColumn<std::string> url;
    Gtk::TreeModelColumn<std::string> path;
    Gtk::TreeModelColumn<int> kind;
    // The tool tip is markup to the toolkit: the address, escaped, so that it shows as the text it is.
    Gtk::TreeModelColumn<Glib::ustring> tooltip;
  };

  void Add(const std::vector<FavoriteEntry>& entries, const Gtk::TreeRow& parent);

  std::filesystem::path root_;
  Columns columns_;
  Glib::RefPtr<Gtk::TreeStore> store_;
  Gtk::TreeView view_;
  Gtk::ScrolledWindow scroller_;
};

// The caption of the favourites folder itself in the trees.
inline constexpr const char* kFavoritesRootCaption = "IE收藏夹";

}  // namespace playdock::shell
