#include "shell/kit/borderless_dialog.h"

#include <gtkmm/cssprovider.h>

#include "shell/kit/screen_style.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

// Stands in for the dialogs' background pictures: a blue title band over a pale body.
constexpr const char* kStyle = R"css(
.playdock-dialog-back {
  background-image: linear-gradient(to bottom, #2b86cf, #136eb7 30px, #eaf3fb 30px, #f7fbff);
  border: 1px solid #0d5a98;
}
.playdock-dialog-caption { color: #ffffff; font-weight: bold; }
.playdock-dialog-prompt { color: #0b4fa3; font-weight: bold; }
.playdock-dialog-close { min-width: 15px; min-height: 15px; padding: 0; color: #ffffff; border: none;
                         background: transparent; box-shadow: none; }
.playdock-dialog-close:hover { background: #e04343; }
.playdock-link { color: #0b4fa3; padding: 0 2px; }
/* The dialogs place their controls at fixed rows about 27 pixels apart: controls are made compact to fit. */
.playdock-dialog-back entry { min-height: 22px; padding-top: 0; padding-bottom: 0; }
.playdock-dialog-back button { min-height: 22px; padding: 0 8px; }
.playdock-dialog-back button.playdock-dialog-close { min-height: 15px; padding: 0; }
)css";

}  // namespace

BorderlessDialog::BorderlessDialog(Gtk::Window* parent, int width, int height, const char* id) {
  set_decorated(false);
  set_resizable(false);
  set_modal(true);
  set_skip_taskbar_hint(true);
  if (parent != nullptr) {
    set_transient_for(*parent);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  } else {
    set_position(Gtk::WIN_POS_CENTER);
  }
  set_default_size(width, height);
  startup::SetAccessibleId(*this, id);
  get_action_area()->hide();
  get_action_area()->set_no_show_all(true);
  get_content_area()->set_spacing(0);
  get_content_area()->set_border_width(0);
  set_border_width(0);

  imgBack.set_size_request(width, height);
  StyleAs(imgBack, "playdock-dialog-back");
  imgBack.add_events(Gdk::BUTTON_PRESS_MASK);
  imgBack.signal_button_press_event().connect(sigc::mem_fun(*this, &BorderlessDialog::imgBackMouseDown));
  imgBack.add(layout_);
  get_content_area()->pack_start(imgBack, Gtk::PACK_EXPAND_WIDGET);

  StyleAs(lblCaption, "playdock-dialog-caption");
  startup::SetAccessibleId(lblCaption, "lblCaption");
}

void BorderlessDialog::SetCaption(const Glib::ustring& caption) {
  lblCaption.set_text(caption);
  set_title(caption);
}

void BorderlessDialog::Place(Gtk::Widget& widget, int left, int top) { layout_.put(widget, left, top); }

void StyleAs(Gtk::Widget& widget, const char* css_class) {
  widget.get_style_context()->add_class(css_class);
  AddScreenStyle(widget, kStyle);
}

void BorderlessDialog::PlaceCloseButton(Gtk::Button& button, const char* id) {
  button.set_label("×");
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_focus_on_click(false);
  button.set_size_request(15, 15);
  button.set_tooltip_text("关闭");
  StyleAs(button, "playdock-dialog-close");
  // A person sees a cross; a screen reader says what it does.
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(button.gobj())), "关闭");
  startup::SetAccessibleId(button, id);
  CloseWith(*this, button, Gtk::RESPONSE_CANCEL);
  int width = 0;
  int height = 0;
  get_default_size(width, height);
  layout_.put(button, width - 23, 7);
}

// Any button on the background moves the window with the mouse, the way a title bar would.
bool BorderlessDialog::imgBackMouseDown(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS) {
    return false;
  }
  begin_move_drag(static_cast<int>(event->button), static_cast<int>(event->x_root),
                  static_cast<int>(event->y_root), event->time);
  return true;
}

void BorderlessDialog::SetUpOkCancel(Gtk::Button& ok, Gtk::Button& cancel) {
  for (auto [button, id, response] :
       {std::tuple{&ok, "btnOK", Gtk::RESPONSE_OK}, std::tuple{&cancel, "btnCancel", Gtk::RESPONSE_CANCEL}}) {
    button->set_size_request(72, -1);
    startup::SetAccessibleId(*button, id);
    CloseWith(*this, *button, response);
  }
}

void CloseWith(Gtk::Dialog& dialog, Gtk::Button& button, int response) {
  button.signal_clicked().connect([&dialog, response] { dialog.response(response); });
}

}  // namespace playdock::shell
