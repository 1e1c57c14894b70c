#include "shell/kit/tree_display.h"

#include <glibmm/main.h>
#include <gtkmm/cellrendererpixbuf.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/cssprovider.h>

#include <deque>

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
  return "applications-games";
}

void ShowCaption(Gtk::CellRenderer* cell, const Gtk::TreeIter& row) {
  static_cast<Gtk::CellRendererText*>(cell)->property_text() = RecordOf(row).caption;
}

void ShowHint(Gtk::CellRenderer* cell, const Gtk::TreeIter& row) {
  const TreeNodeRecord& record = RecordOf(row);
  auto* text = static_cast<Gtk::CellRendererText*>(cell);
  text->property_text() = record.hint;
  cell->property_visible() = !record.hint.empty();
}

void ShowPicture(Gtk::CellRenderer* cell, const Gtk::TreeIter& row) {
  static_cast<Gtk::CellRendererPixbuf*>(cell)->property_icon_name() = IconName(PictureOf(RecordOf(row)));
}

// The hand over rows tells that a click opens something.
bool ShowHand(Gtk::TreeView& view, GdkEventMotion* event) {
  const Glib::RefPtr<Gdk::Window> bin = view.get_bin_window();
  if (!bin || event->window != bin->gobj()) {
    return false;
  }
  Gtk::TreeModel::Path path;
  const bool over_row = view.get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y), path);
  static const Glib::RefPtr<Gdk::Cursor> hand = Gdk::Cursor::create(Gdk::Display::get_default(), "pointer");
  bin->set_cursor(over_row ? hand : Glib::RefPtr<Gdk::Cursor>());
  return false;
}

}  // namespace

struct NodeStore::Records {
  std::deque<TreeNodeRecord> list;
};

namespace {

GQuark RecordsQuark() {
  static const GQuark quark = g_quark_from_static_string("playdock-node-records");
  return quark;
}

template <typename Records>
Records& RecordsOfModel(GtkTreeModel* model) {
  return *static_cast<Records*>(g_object_get_qdata(G_OBJECT(model), RecordsQuark()));
}

int NumberOf(const Gtk::TreeIter& row) {
  gint number = -1;
  gtk_tree_model_get(row.get_model_gobject(), const_cast<GtkTreeIter*>(row.gobj()), 0, &number, -1);
  return number;
}

}  // namespace

NodeStore::NodeStore() { Clear(); }

// A fresh model rather than an emptied one: emptying announces every row as it goes, and the old model,
// with its records, is freed quietly with its last user.
void NodeStore::Clear() {
  if (model_) {
    // Freeing thousands of rows and records is nothing the user waits for: it happens once the main loop
    // is idle, after the new tree has been shown.
    Glib::signal_idle().connect_once([old = model_] {});
  }
  GType types[] = {G_TYPE_INT};
  model_ = Glib::wrap(gtk_tree_store_newv(1, types));
  records_ = new Records;
  g_object_set_qdata_full(G_OBJECT(model_->gobj()), RecordsQuark(), records_,
                          [](gpointer records) { delete static_cast<Records*>(records); });
}

Gtk::TreeIter NodeStore::Insert(const Gtk::TreeIter* parent, int position, TreeNodeRecord record) {
  const auto number = static_cast<gint>(records_->list.size());
  records_->list.push_back(std::move(record));
  GtkTreeIter row;
  gtk_tree_store_insert_with_values(model_->gobj(), &row,
                                    parent != nullptr ? const_cast<GtkTreeIter*>(parent->gobj()) : nullptr,
                                    position, 0, number, -1);
  return Gtk::TreeIter(GTK_TREE_MODEL(model_->gobj()), &row);
}

Gtk::TreeIter NodeStore::Prepend(const Gtk::TreeIter* parent, TreeNodeRecord record) {
  return Insert(parent, 0, std::move(record));
}

Gtk::TreeIter NodeStore::Append(const Gtk::TreeIter* parent, TreeNodeRecord record) {
  return Insert(parent, -1, std::move(record));
}

const TreeNodeRecord& RecordOf(const Gtk::TreeIter& row) {
  return RecordsOfModel<NodeStore::Records>(row.get_model_gobject())
      .list.at(static_cast<std::size_t>(NumberOf(row)));
}

void SetRecordOf(const Gtk::TreeIter& row, TreeNodeRecord record) {
  GtkTreeModel* model = row.get_model_gobject();
  RecordsOfModel<NodeStore::Records>(model).list.at(static_cast<std::size_t>(NumberOf(row))) =
      std::move(record);
  GtkTreePath* path = gtk_tree_model_get_path(model, const_cast<GtkTreeIter*>(row.gobj()));
  gtk_tree_model_row_changed(model, path, const_cast<GtkTreeIter*>(row.gobj()));
  gtk_tree_path_free(path);
}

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

  StyleSidePanelTree(view);
}

void StyleSidePanelTree(Gtk::TreeView& view) {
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

std::optional<Gtk::TreeModel::Path> PathAtPoint(Gtk::TreeView& view, double x, double y) {
  Gtk::TreeModel::Path path;
  if (!view.get_path_at_pos(static_cast<int>(x), static_cast<int>(y), path) || path.empty()) {
    return std::nullopt;
  }
  return path;
}

std::optional<NodeAt> NodeAtPoint(Gtk::TreeView& view, double x, double y) {
  const auto path = PathAtPoint(view, x, y);
  if (!path) {
    return std::nullopt;
  }
  return NodeAtPath(view, *path);
}

}  // namespace playdock::shell
