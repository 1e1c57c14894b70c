#pragma once

#include <gtkmm/button.h>

namespace playdock::shell {

// A button that shows a picture and no text: the icon named `icon` (none: the caller gives it its face),
// flat, its `name` as the tool tip a person sees and the name a screen reader says, `id` its control name.
void PictureButton(Gtk::Button& button, const char* id, const char* icon, const char* name,
                   Gtk::IconSize size = Gtk::ICON_SIZE_MENU);

}  // namespace playdock::shell
