#pragma once

#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <optional>

#include "shell/tree_node.h"

namespace playdock::shell {

// The one column of the catalogue and history trees: every row carries its node's record.
class NodeColumns : public Gtk::TreeModel::ColumnRecord {
 public:
  static const NodeColumns& Get();

  Gtk::TreeModelColumn<TreeNodeRecord> record;

 private:
  NodeColumns() { add(record); }
};

Glib::RefPtr<Gtk::TreeStore> NewNodeStore();

// Appends a node under `parent` (nullptr: at the top) carrying `record`.
Gtk::TreeIter AppendNode(const Glib::RefPtr<Gtk::TreeStore>& store, const Gtk::TreeRow* parent,
                         const TreeNodeRecord& record);

// Appends nodes one after another under one parent. The store finds the end of a level by walking it, so
// appending a long level node by node would take time growing with the square of its length; this keeps
// the last node and inserts after it.
class NodeAppender {
 public:
  NodeAppender(Glib::RefPtr<Gtk::TreeStore> store, const Gtk::TreeRow* parent)
      : store_(std::move(store)), parent_(parent) {}
  Gtk::TreeIter Append(const TreeNodeRecord& record);

 private:
  Glib::RefPtr<Gtk::TreeStore> store_;
  const Gtk::TreeRow* parent_;
  Gtk::TreeIter last_;
};

TreeNodeRecord RecordOf(const Gtk::TreeIter& row);

// The picture of a node: the add entries, the clear entry, else its level (a game or day group, an address).
enum class NodePicture { kTopLevel = 0, kAddress = 1, kAddEntry = 2, kClearEntry = 3 };
NodePicture PictureOf(const TreeNodeRecord& record);

// How the catalogue and history trees show their nodes: one column of 176 pixels with the node's picture,
// its caption and, when there is one, its hint in red after it; white on the panels' blue; a hand over
// rows; the whole row selected, also by the right button. Top-level nodes show their children from the start
// (call ExpandTopLevel after filling).
void SetUpNodeView(Gtk::TreeView& view, const char* id, const char* accessible_name);
void ExpandTopLevel(Gtk::TreeView& view);

// The node's row and the row of its parent (a game, or a history day group).
struct NodeAt {
  Gtk::TreeModel::Path path;
  TreeNodeRecord record;
  std::optional<TreeNodeRecord> parent;
};
std::optional<NodeAt> NodeAtPath(Gtk::TreeView& view, const Gtk::TreeModel::Path& path);
// The node under a point of the view's rows (bin window coordinates).
std::optional<NodeAt> NodeAtPoint(Gtk::TreeView& view, double x, double y);

}  // namespace playdock::shell
