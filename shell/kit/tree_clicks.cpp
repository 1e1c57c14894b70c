#include "shell/kit/tree_clicks.h"

#include <glibmm/main.h>

#include "shell/kit/tree_display.h"

namespace playdock::shell {

TreeClicks::TreeClicks(Gtk::TreeView& view, Click click, ContextPress press)
    : view_(view), click_(std::move(click)), press_(std::move(press)) {
  view_.signal_button_press_event().connect(sigc::mem_fun(*this, &TreeClicks::MouseDown), false);
  view_.signal_button_release_event().connect(sigc::mem_fun(*this, &TreeClicks::MouseUp), false);
  view_.signal_popup_menu().connect(sigc::mem_fun(*this, &TreeClicks::PopupFromKeyboard), false);
  // Enter on a row (or a screen reader's activation) does what a click does; a double click has already
  // done it with its first click.
  view_.signal_row_activated().connect([this](const Gtk::TreeModel::Path& path, Gtk::TreeViewColumn*) {
    GdkEvent* event = gtk_get_current_event();
    const bool double_click = event != nullptr && event->type == GDK_2BUTTON_PRESS;
    if (event != nullptr) {
      gdk_event_free(event);
    }
    if (!double_click) {
      ClickLater(path);
    }
  });
}

void TreeClicks::ClickLater(const Gtk::TreeModel::Path& path) {
  Glib::signal_idle().connect_once([this, path] { click_(path); });
}

bool TreeClicks::MouseDown(GdkEventButton* event) {
  if (event->button == 1) {
    double_press_ = event->type != GDK_BUTTON_PRESS;
    return false;
  }
  if (event->button != 3 || event->type != GDK_BUTTON_PRESS) {
    return false;
  }
  Popup(press_(PathAtPoint(view_, event->x, event->y)), reinterpret_cast<const GdkEvent*>(event));
  return true;
}

// The click is taken on release, and only for the node that the press selected.
bool TreeClicks::MouseUp(GdkEventButton* event) {
  if (event->button != 1 || double_press_) {
    return false;
  }
  const auto path = PathAtPoint(view_, event->x, event->y);
  if (!path || !view_.get_selection()->is_selected(*path)) {
    return false;
  }
  ClickLater(*path);
  return false;
}

bool TreeClicks::PopupFromKeyboard() {
  Gtk::TreeModel::Path cursor;
  Gtk::TreeViewColumn* column = nullptr;
  view_.get_cursor(cursor, column);
  std::optional<Gtk::TreeModel::Path> path;
  if (!cursor.empty()) {
    path = cursor;
  }
  Popup(press_(path), nullptr);
  return true;
}

void TreeClicks::Popup(Gtk::Menu* menu, const GdkEvent* event) {
  if (menu == nullptr) {
    return;
  }
  if (!menu->get_attach_widget()) {
    menu->attach_to_widget(view_);
  }
  if (event != nullptr) {
    menu->popup_at_pointer(event);
    return;
  }
  // From the keyboard: below the cursor row.
  Gtk::TreeModel::Path cursor;
  Gtk::TreeViewColumn* column = nullptr;
  view_.get_cursor(cursor, column);
  Gdk::Rectangle cell;
  view_.get_cell_area(cursor, *view_.get_column(0), cell);
  int x = 0;
  int y = 0;
  view_.convert_bin_window_to_widget_coords(cell.get_x(), cell.get_y(), x, y);
  const Gdk::Rectangle anchor(x + 16, y, 1, cell.get_height());
  menu->popup_at_rect(view_.get_window(), anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace playdock::shell
