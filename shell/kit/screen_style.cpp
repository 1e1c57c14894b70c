#include "shell/kit/screen_style.h"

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

void ShowHandOver(Gtk::Widget& widget) {
  widget.add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  widget.signal_enter_notify_event().connect([&widget](GdkEventCrossing*) {
    if (auto window = widget.get_window()) {
      window->set_cursor(Gdk::Cursor::create(widget.get_display(), "pointer"));
    }
    return false;
  });
  widget.signal_leave_notify_event().connect([&widget](GdkEventCrossing*) {
    if (auto window = widget.get_window()) {
      window->set_cursor({});
    }
    return false;
  });
}

}  // namespace playdock::shell
