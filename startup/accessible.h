#pragma once

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

namespace playdock::startup {

// The control's name as its accessible id, so that desktop tests find it whatever it shows. Its
// accessible name stays what a person sees (a label's text, a button's caption, a window's title).
inline void SetAccessibleId(Gtk::Widget& widget, const char* id) {
  atk_object_set_accessible_id(gtk_widget_get_accessible(widget.gobj()), id);
}

}  // namespace playdock::startup
