#pragma once

#include <gtkmm/widget.h>

namespace playdock::shell {

// Gives a style sheet to the whole screen of `widget`, once per sheet: the program's looks apply to its
// controls by their style classes, wherever those controls are.
void AddScreenStyle(Gtk::Widget& widget, const char* style_sheet);

}  // namespace playdock::shell
