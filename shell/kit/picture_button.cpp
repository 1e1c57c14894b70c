#include "shell/kit/picture_button.h"

#include "startup/accessible.h"

namespace playdock::shell {

void PictureButton(Gtk::Button& button, const char* id, const char* icon, const char* name,
                   Gtk::IconSize size) {
  if (icon != nullptr) {
    button.set_image_from_icon_name(icon, size);
  }
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_tooltip_text(name);
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(button.gobj())), name);
  startup::SetAccessibleId(button, id);
}

}  // namespace playdock::shell
