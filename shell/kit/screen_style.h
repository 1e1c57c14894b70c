#pragma once

#include <gtkmm/widget.h>

namespace playdock::shell {

// Gives a style sheet to the whole screen of `widget`, once per sheet: the program's looks apply to its
// controls by their style classes, wherever those controls are.
void AddScreenStyle(Gtk::Widget& widget, const char* style_sheet);

// A hand for the pointer while it is over the widget, which leads somewhere as a link does. Also for
// widgets without a window of their own (buttons), which draw on their parent's.
void ShowHandOver(Gtk::Widget& widget);

}  // namespace playdock::shell
