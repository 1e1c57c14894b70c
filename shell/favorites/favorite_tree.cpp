#include "shell/favorites/favorite_tree.h"

#include <glibmm/markup.h>
#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/cellrenderertext.h>

#include <set>

#include "shell/kit/tree_display.h"
#include "startup/accessible.h"

namespace playdock::shell {

FavoriteTree::FavoriteTree(const char* id, std::filesystem::path root)
    : root_(std::move(root)), store_(Gtk::TreeStore::create(columns_)) {
  startup::SetAccessibleId(view_, id);
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view_.gobj())), "收藏夹");
  view_.set_model(store_);
  view_.set_headers_visible(false);
  view_.set_enable_search(false);
  view_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
  auto* column = Gtk::manage(new Gtk::TreeViewColumn());
  auto* picture = Gtk::manage(new Gtk::CellRendererPixbuf());
  auto* caption = Gtk::manage(new Gtk::CellRendererText());
  caption->property_ellipsize() = Pango::ELLIPSIZE_END;
  column->pack_start(*picture, false);
  column->pack_start(*caption, true);
  column->add_attribute(picture->property_icon_name(), columns_.icon);
  column->add_attribute(caption->property_text(), columns_.name);
  view_.append_column(*column);
  view_.set_tooltip_column(columns_.tooltip.index());  // a link's address
  StyleSidePanelTree(view_);
  scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroller_.add(view_);
  Refresh();
}

void FavoriteTree::Refresh() {
  // The folders that are open stay open, and the selection stays on its entry, as long as they exist.
  std::set<std::string> open;
  view_.map_expanded_rows([&](Gtk::TreeView*, const Gtk::TreeModel::Path& path) {
    open.insert((*store_->get_iter(path))[columns_.path]);
  });
  const std::optional<Node> selected = Selected();

  store_->clear();
  Gtk::TreeRow top = *store_->append();
  top[columns_.icon] = "user-bookmarks";
  top[columns_.name] = kFavoritesRootCaption;
  top[columns_.path] = root_.string();
  top[columns_.kind] = static_cast<int>(Node::Kind::kRoot);
  Add(ReadFavorites(root_), top);

  view_.expand_row(store_->get_path(top), false);
  store_->foreach_iter([&](const Gtk::TreeIter& row) {
    if (row->children().size() > 0 && open.contains(static_cast<std::string>((*row)[columns_.path]))) {
      view_.expand_to_path(store_->get_path(row));
    }
    return false;
  });
  if (selected) {
    if (const auto path = PathOf(selected->path)) {
      view_.get_selection()->select(*path);
    }
  }
}

void FavoriteTree::Add(const std::vector<FavoriteEntry>& entries, const Gtk::TreeRow& parent) {
  for (const auto& entry : entries) {
    Gtk::TreeRow row = *store_->append(parent.children());
    const bool folder = entry.kind == FavoriteEntry::Kind::kFolder;
    row[columns_.icon] = folder ? "folder" : "text-html";
    row[columns_.name] = entry.name;
    row[columns_.url] = entry.url;
    row[columns_.tooltip] = Glib::Markup::escape_text(entry.url);
    row[columns_.path] = entry.path.string();
    row[columns_.kind] = static_cast<int>(folder ? Node::Kind::kFolder : Node::Kind::kLink);
    Add(entry.children, row);
  }
}

std::string FavoriteTree::TooltipMarkup(const Gtk::TreeModel::Path& row) const {
  const auto iter = store_->get_iter(row);
  return iter ? static_cast<Glib::ustring>((*iter)[columns_.tooltip]).raw() : std::string();
}

std::optional<FavoriteTree::Node> FavoriteTree::NodeAt(const Gtk::TreeModel::Path& path) const {
  if (path.empty()) {
    return std::nullopt;
  }
  const Gtk::TreeIter row = store_->get_iter(path);
  if (!row) {
    return std::nullopt;
  }
  return Node{static_cast<Node::Kind>(static_cast<int>((*row)[columns_.kind])),
              std::filesystem::path(static_cast<std::string>((*row)[columns_.path])),
              static_cast<Glib::ustring>((*row)[columns_.name]).raw(), (*row)[columns_.url]};
}

std::optional<FavoriteTree::Node> FavoriteTree::Selected() const {
  const Gtk::TreeIter row = const_cast<Gtk::TreeView&>(view_).get_selection()->get_selected();
  if (!row) {
    return std::nullopt;
  }
  return NodeAt(store_->get_path(row));
}

std::optional<Gtk::TreeModel::Path> FavoriteTree::PathOf(const std::filesystem::path& entry) const {
  std::optional<Gtk::TreeModel::Path> found;
  store_->foreach_iter([&](const Gtk::TreeIter& row) {
    if (static_cast<std::string>((*row)[columns_.path]) == entry.string()) {
      found = store_->get_path(row);
      return true;
    }
    return false;
  });
  return found;
}

}  // namespace playdock::shell
