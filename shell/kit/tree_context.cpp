#include "shell/kit/tree_context.h"

#include "shell/kit/tree_display.h"

namespace playdock::shell {

void TreeContext::Clear() {
  view_ = nullptr;
  row_ = Gtk::TreeRowReference();
}

void TreeContext::Set(Gtk::TreeView& view, const Gtk::TreeModel::Path& path) {
  view_ = &view;
  row_ = Gtk::TreeRowReference(view.get_model(), path);
}

Gtk::TreeIter TreeContext::Row() const {
  if (!Live()) {
    return {};
  }
  return view_->get_model()->get_iter(row_.get_path());
}

std::optional<ContextNode> TreeContext::Node() const {
  const Gtk::TreeIter row = Row();
  if (!row) {
    return std::nullopt;
  }
  ContextNode node{RecordOf(row), {}};
  if (const Gtk::TreeIter parent = row->parent()) {
    node.parent = RecordOf(parent);
  }
  return node;
}

std::optional<NodeAt> PressNode(TreeContext& context, Gtk::TreeView& view,
                                const std::optional<Gtk::TreeModel::Path>& path) {
  context.Clear();
  auto node = path ? NodeAtPath(view, *path) : std::nullopt;
  if (node) {
    context.Set(view, node->path);
    view.get_selection()->select(node->path);
    view.set_cursor(node->path);
  }
  return node;
}

}  // namespace playdock::shell
