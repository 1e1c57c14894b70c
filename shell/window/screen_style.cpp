/*
 * Installs a style sheet for a widget's whole screen and remembers it by its address, not its
 * text, so repeated calls with one constant load it once.
 */
#include "shell/window/screen_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <set>

namespace playdock::shell {

void AddScreenStyle(Gtk::Widget& widget, const char* style_sheet) {
  static std::set<const char*> added;
  if (!added.insert(style_sheet).second) {
    return;
  }
  auto css = Gtk::CssProvider::create();
  css->load_from_data(style_sheet);
  Gtk::StyleContext::add_provider_for_screen(widget.get_screen(), css,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace playdock::shell
