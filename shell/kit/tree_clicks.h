#pragma once

#include <gtkmm/menu.h>
#include <gtkmm/treeview.h>

#include <functional>
#include <optional>

namespace playdock::shell {

// How a person works a side panel's tree: a left click on a node (taken on release, once the
// press has selected it), Enter on a row, a right press on a node or beside the nodes, and the menu key.
// What a click does runs once the tree has finished with the event, since it may reload the tree.
class TreeClicks {
 public:
  using Click = std::function<void(const Gtk::TreeModel::Path&)>;
  // Makes the node (or none) the context node and names the menu to show for it; nullptr shows none.
  using ContextPress = std::function<Gtk::Menu*(const std::optional<Gtk::TreeModel::Path>&)>;

  TreeClicks(Gtk::TreeView& view, Click click, ContextPress press);
  TreeClicks(const TreeClicks&) = delete;
  TreeClicks& operator=(const TreeClicks&) = delete;

 private:
  bool MouseDown(GdkEventButton* event);
  bool MouseUp(GdkEventButton* event);
  bool PopupFromKeyboard();
  void Popup(Gtk::Menu* menu, const GdkEvent* event);
  void ClickLater(const Gtk::TreeModel::Path& path);

  Gtk::TreeView& view_;
  Click click_;
  ContextPress press_;
  bool double_press_ = false;
};

}  // namespace playdock::shell
