#include "startup/gtk_prompter.h"

#include <gtk/gtk.h>

#include <gtkmm/button.h>
#include <gtkmm/main.h>
#include <gtkmm/messagedialog.h>
#include <iostream>
#include <utility>
#include <vector>

#include "startup/accessible.h"

namespace playdock::startup {
namespace {

Gtk::MessageType TypeOf(platform::MessageIcon icon) {
  switch (icon) {
    case platform::MessageIcon::kError:
      return Gtk::MESSAGE_ERROR;
    case platform::MessageIcon::kWarning:
      return Gtk::MESSAGE_WARNING;
    case platform::MessageIcon::kInformation:
      return Gtk::MESSAGE_INFO;
    case platform::MessageIcon::kQuestion:
      return Gtk::MESSAGE_QUESTION;
    case platform::MessageIcon::kNone:
      return Gtk::MESSAGE_OTHER;
  }
  return Gtk::MESSAGE_OTHER;
}

// Caption and accessible id of each answer's button.
std::pair<const char*, const char*> ButtonOf(platform::MessageAnswer answer) {
  switch (answer) {
    case platform::MessageAnswer::kOk:
      return {"确定", "btnOK"};
    case platform::MessageAnswer::kCancel:
      return {"取消", "btnCancel"};
    case platform::MessageAnswer::kYes:
      return {"是(_Y)", "btnYes"};
    case platform::MessageAnswer::kNo:
      return {"否(_N)", "btnNo"};
  }
  return {"确定", "btnOK"};
}

// Closing the box without a button counts as its way out: Cancel where there is one, No where that is the
// only other answer, else the only button.
platform::MessageAnswer DismissAnswer(platform::MessageButtons buttons) {
  switch (buttons) {
    case platform::MessageButtons::kOkCancel:
    case platform::MessageButtons::kYesNoCancel:
      return platform::MessageAnswer::kCancel;
    case platform::MessageButtons::kYesNo:
      return platform::MessageAnswer::kNo;
    case platform::MessageButtons::kOk:
      return platform::MessageAnswer::kOk;
  }
  return platform::MessageAnswer::kOk;
}

}  // namespace

Gtk::Window* WindowInUse(Gtk::Window* fallback) {
  // A modal dialog holds the input while it runs; a menu's or a tool tip's window is no place for a box.
  if (GtkWidget* grab = gtk_grab_get_current(); grab != nullptr) {
    GtkWidget* top = gtk_widget_get_toplevel(grab);
    if (GTK_IS_WINDOW(top) && gtk_window_get_window_type(GTK_WINDOW(top)) == GTK_WINDOW_TOPLEVEL &&
        gtk_widget_get_visible(top)) {
      return Glib::wrap(GTK_WINDOW(top));
    }
  }
  if (fallback != nullptr) {
    return fallback;
  }
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (window->get_visible() && window->is_active() &&
        gtk_window_get_window_type(window->gobj()) == GTK_WINDOW_TOPLEVEL) {
      return window;
    }
  }
  return nullptr;
}

platform::MessageAnswer GtkPrompter::ShowMessage(const platform::MessageRequest& request) {
  const std::string caption = request.caption.empty() ? platform::ApplicationTitle() : request.caption;
  // A box may be the first thing a process shows (the refused second shell, a host's snapshot failure):
  // the toolkit and its C++ wrappers are set up here when nobody did so before.
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    std::cerr << caption << ": " << request.text << '\n';
    return platform::DefaultAnswer(request);
  }
  Gtk::Main::init_gtkmm_internals();
  Gtk::MessageDialog dialog(request.text, false, TypeOf(request.icon), Gtk::BUTTONS_NONE, true);
  dialog.set_title(caption);
  // A box is named by its caption, as its title bar shows it (the toolkit would name it by its text).
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(dialog.gobj())), caption.c_str());
  SetAccessibleId(dialog, "MessageBox");
  const auto answers = platform::ButtonAnswers(request.buttons);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const auto [label, id] = ButtonOf(answers[i]);
    Gtk::Button* button = dialog.add_button(label, static_cast<int>(i));
    button->set_use_underline(true);
    SetAccessibleId(*button, id);
  }
  dialog.set_default_response(static_cast<int>(platform::DefaultButtonIndex(request)));
  if (Gtk::Window* over = WindowInUse(); over != nullptr) {
    dialog.set_transient_for(*over);
    dialog.set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  } else {
    dialog.set_position(Gtk::WIN_POS_CENTER);
  }
  dialog.set_keep_above(true);
  const int response = dialog.run();
  if (response >= 0 && static_cast<std::size_t>(response) < answers.size()) {
    return answers[static_cast<std::size_t>(response)];
  }
  return DismissAnswer(request.buttons);
}

}  // namespace playdock::startup
