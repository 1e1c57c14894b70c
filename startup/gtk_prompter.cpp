#include "startup/gtk_prompter.h"

#include <gtk/gtk.h>

#include <atkmm/object.h>
#include <gtkmm/button.h>
#include <gtkmm/messagedialog.h>
#include <iostream>
#include <utility>
#include <vector>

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

std::vector<std::pair<const char*, platform::MessageAnswer>> ButtonsOf(platform::MessageButtons buttons) {
  using platform::MessageAnswer;
  switch (buttons) {
    case platform::MessageButtons::kOk:
      return {{"确定", MessageAnswer::kOk}};
    case platform::MessageButtons::kOkCancel:
      return {{"确定", MessageAnswer::kOk}, {"取消", MessageAnswer::kCancel}};
    case platform::MessageButtons::kYesNo:
      return {{"是(_Y)", MessageAnswer::kYes}, {"否(_N)", MessageAnswer::kNo}};
    case platform::MessageButtons::kYesNoCancel:
      return {
          {"是(_Y)", MessageAnswer::kYes}, {"否(_N)", MessageAnswer::kNo}, {"取消", MessageAnswer::kCancel}};
  }
  return {{"确定", MessageAnswer::kOk}};
}

// Closing the box without a button counts as its way out: Cancel where there is one, else the default.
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

platform::MessageAnswer GtkPrompter::ShowMessage(const platform::MessageRequest& request) {
  const std::string caption = request.caption.empty() ? platform::ApplicationTitle() : request.caption;
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    std::cerr << caption << ": " << request.text << '\n';
    return platform::DefaultAnswer(request.buttons);
  }
  Gtk::MessageDialog dialog(request.text, false, TypeOf(request.icon), Gtk::BUTTONS_NONE, true);
  dialog.set_title(caption);
  dialog.get_accessible()->set_name(caption);
  const auto buttons = ButtonsOf(request.buttons);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Gtk::Button* button = dialog.add_button(buttons[i].first, static_cast<int>(i));
    button->set_use_underline(true);
  }
  dialog.set_default_response(0);
  dialog.set_keep_above(true);
  dialog.set_position(Gtk::WIN_POS_CENTER);
  const int response = dialog.run();
  if (response >= 0 && static_cast<std::size_t>(response) < buttons.size()) {
    return buttons[static_cast<std::size_t>(response)].second;
  }
  return DismissAnswer(request.buttons);
}

}  // namespace playdock::startup
