#pragma once

#include <gtkmm/treerowreference.h>
#include <gtkmm/treeview.h>

#include <optional>

#include "shell/kit/tree_display.h"
#include "shell/kit/tree_node.h"

namespace playdock::shell {

// The node and tree of the last right-button press (or menu key) in a catalogue or history tree: every
// tree menu command acts on it, read at the moment the command runs. The row is followed through changes
// of its tree; once the row is gone (deleted, or its tree reloaded), there is no context node.
class TreeContext {
 public:
  void Clear();
  void Set(Gtk::TreeView& view, const Gtk::TreeModel::Path& path);

  // The node with its parent's record (empty for a top-level node), while its row lives.
  std::optional<ContextNode> Node() const;
  Gtk::TreeView* Tree() const { return Live() ? view_ : nullptr; }
  // The live row, for commands that change or remove it.
  Gtk::TreeIter Row() const;

 private:
  // A reloaded tree has a new model: the row of the old one is no longer this tree's.
  bool Live() const {
    return view_ != nullptr && row_ && row_.is_valid() && row_.get_model() == view_->get_model();
  }

  Gtk::TreeView* view_ = nullptr;
  Gtk::TreeRowReference row_;
};

// A right press (or the menu key) on the node at `path` of `view`, or beside the nodes: the context node
// becomes that node, which is selected and gets the cursor, or there is none. Returns the node.
std::optional<NodeAt> PressNode(TreeContext& context, Gtk::TreeView& view,
                                const std::optional<Gtk::TreeModel::Path>& path);

}  // namespace playdock::shell
