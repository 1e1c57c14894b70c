#include "shell/catalogue/tree_display.h"

#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/cssprovider.h>

#include "startup/accessible.h"

namespace playdock::shell {
namespace {

constexpr int kColumnWidth = 176;

constexpr const char* kTreeStyle = R"css(
treeview.view.playdock-node-tree { background-color: rgb(19, 110, 183); color: #ffffff; }
treeview.view.playdock-node-tree:selected { background-color: rgb(9, 70, 128); color: #ffffff; }
treeview.view.playdock-node-tree:hover { background-color: rgb(38, 132, 205); }
)css";

const char* IconName(NodePicture picture) {
  switch (picture) {
    case NodePicture::kTopLevel:
      return "applications-games";
    case NodePicture::kAddress:
      return "network-server";
    case NodePicture::kAddEntry:
      return "list-add";
    case NodePicture::kClearEntry:
      return "edit-clear";
  }
  // Reached only by a value outside the enumeration.
  return "applications-games";
}

void ShowCaption(Gtk::CellRenderer* cell, const Gtk::TreeIter& row) {
  static_cast<Gtk::CellRendererText*>(cell)->property_text() =
      row->get_value(NodeColumns::Get().record).caption;
}

void ShowHint(Gtk::CellRenderer* cell, const Gtk::TreeIter& row) {
  const TreeNodeRecord record = row->get_value(NodeColumns::Get().record);
  auto* text = static_cast<Gtk::CellRendererText*>(cell);
  text->property_text() = record.hint;
  cell->property_visible() = !record.hint.empty();
}

void ShowPicture(Gtk::CellRenderer* cell, const Gtk::TreeIter& row) {
  static_cast<Gtk::CellRendererPixbuf*>(cell)->property_icon_name() =
      IconName(PictureOf(row->get_value(NodeColumns::Get().record)));
}

// The hand over rows tells that a click opens something.
bool ShowHand(Gtk::TreeView& view, GdkEventMotion* event) {
  const Glib::RefPtr<Gdk::Window> bin = view.get_bin_window();
  // The event's coordinates fit get_path_at_pos only when they are relative to the bin window,
  // which holds the rows.
  if (!bin || event->window != bin->gobj()) {
    return false;
  }
  Gtk::TreeModel::Path path;
  const bool over_row = view.get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path);
  static const Glib::RefPtr<Gdk::Cursor> hand = Gdk::Cursor::create(Gdk::Display::get_default(), "pointer");
  // An empty cursor makes the window use its parent's again.
  bin->set_cursor(over_row ? hand : Glib::RefPtr<Gdk::Cursor>());
  return false;
}

}  // namespace

const NodeColumns& NodeColumns::Get() {
  static const NodeColumns columns;
  return columns;
}

Glib::RefPtr<Gtk::TreeStore> NewNodeStore() { return Gtk::TreeStore::create(NodeColumns::Get()); }

Gtk::TreeIter AppendNode(const Glib::RefPtr<Gtk::TreeStore>& store, const Gtk::TreeRow* parent,
                         const TreeNodeRecord& record) {
  Gtk::TreeIter row = parent != nullptr ? store->append(parent->children()) : store->append();
  row->set_value(NodeColumns::Get().record, record);
  return row;
}

Gtk::TreeIter NodeAppender::Append(const TreeNodeRecord& record) {
  last_ = last_                ? store_->insert_after(last_)
          : parent_ != nullptr ? store_->append(parent_->children())
                               : store_->append();
  last_->set_value(NodeColumns::Get().record, record);
  return last_;
}

TreeNodeRecord RecordOf(const Gtk::TreeIter& row) { return row->get_value(NodeColumns::Get().record); }

// The special ids are tested before the level: the clear entry of the history has level 0 and
// would otherwise get the picture of a top-level node.
NodePicture PictureOf(const TreeNodeRecord& record) {
  if (record.id == kAddNodeId) {
    return NodePicture::kAddEntry;
  }
  if (record.id == kClearHistoryNodeId) {
    return NodePicture::kClearEntry;
  }
  return record.level == 0 ? NodePicture::kTopLevel : NodePicture::kAddress;
}

void SetUpNodeView(Gtk::TreeView& view, const char* id, const char* accessible_name) {
  startup::SetAccessibleId(view, id);
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(view.gobj())), accessible_name);
  view.set_headers_visible(false);
  view.set_enable_search(false);
  view.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
  view.set_show_expanders(true);

  auto* column = Gtk::manage(new Gtk::TreeViewColumn());
  column->set_sizing(Gtk::TREE_VIEW_COLUMN_FIXED);
  column->set_fixed_width(kColumnWidth);
  auto* picture = Gtk::manage(new Gtk::CellRendererPixbuf());
  auto* caption = Gtk::manage(new Gtk::CellRendererText());
  auto* hint = Gtk::manage(new Gtk::CellRendererText());
  caption->property_ellipsize() = Pango::ELLIPSIZE_END;
  hint->property_foreground() = "#ff3c3c";
  hint->property_ellipsize() = Pango::ELLIPSIZE_END;
  column->pack_start(*picture, false);
  column->pack_start(*caption, false);
  column->pack_start(*hint, true);
  column->set_cell_data_func(*picture, &ShowPicture);
  column->set_cell_data_func(*caption, &ShowCaption);
  column->set_cell_data_func(*hint, &ShowHint);
  view.append_column(*column);
  // Every row has the same height: the view then lays out thousands of rows without measuring each.
  view.set_fixed_height_mode(true);

  static const Glib::RefPtr<Gtk::CssProvider> style = [] {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(kTreeStyle);
    return css;
  }();
  view.get_style_context()->add_class("playdock-node-tree");
  view.get_style_context()->add_provider(style, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  view.add_events(Gdk::POINTER_MOTION_MASK);
  view.signal_motion_notify_event().connect([&view](GdkEventMotion* event) { return ShowHand(view, event); });
}

void ExpandTopLevel(Gtk::TreeView& view) {
  const auto model = view.get_model();
  if (!model) {
    return;
  }
  // Nodes sit at most one level below the top, so expanding everything is expanding the top level, done
  // in one pass instead of one per node.
  view.expand_all();
}

// Returns copies of the records, so the result stays usable after a click handler reloads the
// tree. An empty path, or one that no longer leads to a row, gives nothing; a top-level node has
// no parent record.
std::optional<NodeAt> NodeAtPath(Gtk::TreeView& view, const Gtk::TreeModel::Path& path) {
  const auto model = view.get_model();
  if (!model || path.empty()) {
    return std::nullopt;
  }
  const Gtk::TreeIter row = model->get_iter(path);
  if (!row) {
    return std::nullopt;
  }
  NodeAt node{path, RecordOf(row), std::nullopt};
  if (const Gtk::TreeIter parent = row->parent()) {
    node.parent = RecordOf(parent);
  }
  return node;
}

std::optional<NodeAt> NodeAtPoint(Gtk::TreeView& view, double x, double y) {
  Gtk::TreeModel::Path path;
  if (!view.get_path_at_pos(static_cast<int>(x), static_cast<int>(y), path)) {
    return std::nullopt;
  }
  return NodeAtPath(view, path);
}

}  // namespace playdock::shell
