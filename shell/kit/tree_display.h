#pragma once

#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <optional>

#include "shell/kit/tree_node.h"

namespace playdock::shell {

// The rows of a catalogue or history tree, each owning its node's record. The records live beside the
// toolkit's store and a row holds its record's number, so that adding a row costs the store one insertion
// and no copy of the record through the toolkit's value boxes. Records of removed rows are kept until the
// store is cleared.
class NodeStore {
 public:
  NodeStore();
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;

  const Glib::RefPtr<Gtk::TreeStore>& Model() const { return model_; }
  // Starts a new, empty model (views showing the old one keep it until they are given the new one).
  void Clear();
  // A node under `parent` (nullptr: at the top), first or last among its siblings. The store finds a
  // row's position by walking its level from the start, so a long level is filled from its end with
  // Prepend, where that walk is short.
  Gtk::TreeIter Prepend(const Gtk::TreeIter* parent, TreeNodeRecord record);
  Gtk::TreeIter Append(const Gtk::TreeIter* parent, TreeNodeRecord record);

  struct Records;  // the records, reachable from the model

 private:
  Gtk::TreeIter Insert(const Gtk::TreeIter* parent, int position, TreeNodeRecord record);

  Glib::RefPtr<Gtk::TreeStore> model_;
  Records* records_ = nullptr;  // owned by the model, so that any row can reach its record
};

// The record of a row of a NodeStore.
const TreeNodeRecord& RecordOf(const Gtk::TreeIter& row);
// Replaces the record of a row of a NodeStore; the views show the change.
void SetRecordOf(const Gtk::TreeIter& row, TreeNodeRecord record);

// The picture of a node: the add entries, the clear entry, else its level (a game or day group, an address).
enum class NodePicture { kTopLevel = 0, kAddress = 1, kAddEntry = 2, kClearEntry = 3 };
NodePicture PictureOf(const TreeNodeRecord& record);

// How the catalogue and history trees show their nodes: one column of 176 pixels with the node's picture,
// its caption and, when there is one, its hint in red after it; white on the panels' blue; a hand over
// rows; the whole row selected, also by the right button. Top-level nodes show their children from the start
// (call ExpandTopLevel after filling).
void SetUpNodeView(Gtk::TreeView& view, const char* id, const char* accessible_name);
// The side panels' look for any tree of theirs: white on the panels' blue, a hand over rows.
void StyleSidePanelTree(Gtk::TreeView& view);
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
// The row under that point, in a view of any model.
std::optional<Gtk::TreeModel::Path> PathAtPoint(Gtk::TreeView& view, double x, double y);

}  // namespace playdock::shell
