#include "shell/catalogue/catalogue_panel.h"

#include <glibmm/main.h>

#include "startup/accessible.h"

namespace playdock::shell {

CataloguePanel::CataloguePanel(store::Database& db, GameOpener& opener)
    : db_(db), opener_(opener), commands_(db, opener, context_) {
  box_.set_size_request(200, -1);
  box_.pack_start(search_.Widget(), Gtk::PACK_SHRINK);
  for (auto [panel, tree, id, open] : {std::tuple{&CategoryPanel2, &vstWebGame, "CategoryPanel2", true},
                                       std::tuple{&CategoryPanel3, &vstSNS, "CategoryPanel3", false}}) {
    startup::SetAccessibleId(*panel, id);
    panel->add(tree->Widget());
    panel->set_expanded(open);
    tree->Widget().set_vexpand(open);
    box_.pack_start(*panel, open ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
    // An open panel shares the height with the other open one; a closed one takes only its caption.
    panel->property_expanded().signal_changed().connect([this, panel, tree] {
      tree->Widget().set_vexpand(panel->get_expanded());
      gtk_box_set_child_packing(box_.gobj(), GTK_WIDGET(panel->gobj()), panel->get_expanded(), TRUE, 0,
                                GTK_PACK_START);
    });
    Wire(*tree);
  }

  menus_.MenuItem2.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::MenuItem2Click));
  menus_.N16.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::N16Click));
  menus_.MenuItem7.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::MenuItem7Click));
  menus_.N17.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::N17Click));
  menus_.N8.signal_activate().connect(sigc::mem_fun(commands_, &CatalogueCommands::N8Click));
  menus_.signal_quick_login().connect(sigc::mem_fun(commands_, &CatalogueCommands::QuickLoginItemClick));
  commands_.signal_catalogue_changed().connect(sigc::mem_fun(*this, &CataloguePanel::actLoadWebGamePnl));
  search_.signal_reset().connect(sigc::mem_fun(*this, &CataloguePanel::actLoadWebGamePnl));
  search_.signal_search().connect(sigc::mem_fun(*this, &CataloguePanel::actLoadWebGamePnlLike));
}

void CataloguePanel::Wire(CatalogueTree& tree) {
  Gtk::TreeView& view = tree.View();
  view.signal_button_press_event().connect(
      [this, &tree](GdkEventButton* event) { return vstWebGameMouseDown(tree, event); }, false);
  view.signal_button_release_event().connect(
      [this, &tree](GdkEventButton* event) { return vstWebGameMouseUp(tree, event); }, false);
  view.signal_popup_menu().connect([this, &tree] { return PopupFromKeyboard(tree); }, false);
  // Enter on a row (or a screen reader's activation) does what a click does; a double click has already
  // done it with its first click.
  view.signal_row_activated().connect([this, &tree](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
    GdkEvent* event = gtk_get_current_event();
    const bool double_click = event != nullptr && event->type == GDK_2BUTTON_PRESS;
    if (event != nullptr) {
      gdk_event_free(event);
    }
    if (!double_click) {
      Glib::signal_idle().connect_once([this, &tree, path] { vstWebGameClick(tree, path); });
    }
  });
}

void CataloguePanel::actLoadWebGamePnl() {
  context_.Clear();
  LoadCatalogueTrees(db_, vstWebGame, vstSNS);
}

void CataloguePanel::actLoadWebGamePnlLike(const std::string& text) {
  opener_.OpenGame(SiteSearchAddress(), SiteSearchPostData(text), "");
}

void CataloguePanel::vstWebGameClick(CatalogueTree& tree, const Gtk::TreeModel::Path& path) {
  const auto node = NodeAtPath(tree.View(), path);
  if (!node) {
    return;
  }
  const TreeNodeRecord& record = node->record;
  if (record.id == kAddNodeId) {
    if (record.level == 0) {
      commands_.AddGame(tree.Tag());
    } else if (node->parent) {
      commands_.AddAddress(tree.Tag(), node->parent->id);
    }
    return;
  }
  if (record.level == 1) {
    opener_.OpenGame(record, node->parent ? &*node->parent : nullptr, "");
  }
}

CataloguePanel::Menu CataloguePanel::ContextPress(CatalogueTree& tree,
                                                  const std::optional<Gtk::TreeModel::Path>& path) {
  context_.Clear();
  const auto node = path ? NodeAtPath(tree.View(), *path) : std::nullopt;
  if (!node) {
    return Menu::kNone;
  }
  context_.Set(tree.View(), node->path);
  tree.View().get_selection()->select(node->path);
  tree.View().set_cursor(node->path);
  if (node->record.id == kAddNodeId) {
    return Menu::kNone;
  }
  if (node->record.level == 1) {
    menus_.SetAddressEditing(true);
    menus_.BuildQuickLoginMenu(db_, node->record.id);
    return Menu::kAddress;
  }
  return Menu::kGame;
}

void CataloguePanel::Popup(Menu menu, CatalogueTree& tree, const GdkEvent* event) {
  Gtk::Menu* shown = menu == Menu::kAddress ? &menus_.pmLeft1
                     : menu == Menu::kGame  ? &menus_.pmLeft
                                            : nullptr;
  if (shown == nullptr) {
    return;
  }
  if (!shown->get_attach_widget()) {
    shown->attach_to_widget(tree.View());
  }
  if (event != nullptr) {
    shown->popup_at_pointer(event);
    return;
  }
  // From the keyboard: below the cursor row.
  Gtk::TreeModel::Path cursor;
  Gtk::TreeViewColumn* column = nullptr;
  tree.View().get_cursor(cursor, column);
  Gdk::Rectangle cell;
  tree.View().get_cell_area(cursor, *tree.View().get_column(0), cell);
  int x = 0;
  int y = 0;
  tree.View().convert_bin_window_to_widget_coords(cell.get_x(), cell.get_y(), x, y);
  const Gdk::Rectangle anchor(x + 16, y, 1, cell.get_height());
  shown->popup_at_rect(tree.View().get_window(), anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST,
                       nullptr);
}

bool CataloguePanel::vstWebGameMouseDown(CatalogueTree& tree, GdkEventButton* event) {
  if (event->button == 1) {
    double_press_ = event->type != GDK_BUTTON_PRESS;
    return false;
  }
  if (event->button != 3 || event->type != GDK_BUTTON_PRESS) {
    return false;
  }
  std::optional<Gtk::TreeModel::Path> path;
  if (const auto node = NodeAtPoint(tree.View(), event->x, event->y)) {
    path = node->path;
  }
  Popup(ContextPress(tree, path), tree, reinterpret_cast<const GdkEvent*>(event));
  return true;
}

// The click is taken on release, and only for the node that the press selected. What it opens runs once
// the tree has finished with the event, since it may reload the tree.
bool CataloguePanel::vstWebGameMouseUp(CatalogueTree& tree, GdkEventButton* event) {
  if (event->button != 1 || double_press_) {
    return false;
  }
  const auto node = NodeAtPoint(tree.View(), event->x, event->y);
  if (!node || !tree.View().get_selection()->is_selected(node->path)) {
    return false;
  }
  Glib::signal_idle().connect_once([this, &tree, path = node->path] { vstWebGameClick(tree, path); });
  return false;
}

bool CataloguePanel::PopupFromKeyboard(CatalogueTree& tree) {
  Gtk::TreeModel::Path cursor;
  Gtk::TreeViewColumn* column = nullptr;
  tree.View().get_cursor(cursor, column);
  std::optional<Gtk::TreeModel::Path> path;
  if (!cursor.empty()) {
    path = cursor;
  }
  Popup(ContextPress(tree, path), tree, nullptr);
  return true;
}

}  // namespace playdock::shell
