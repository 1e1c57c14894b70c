#pragma once

#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>

namespace playdock::shell {

// The look of the shell's small dialogs: no frame of the window manager, a painted background with the
// title in white on a blue band, and a small close button at the top right. Pressing any mouse button on
// the background moves the window, as grabbing a title bar would. Controls sit at fixed positions.
class BorderlessDialog : public Gtk::Dialog {
 public:
  // `id` is the dialog's accessible id; its accessible name is its title, which follows the caption.
  BorderlessDialog(Gtk::Window* parent, int width, int height, const char* id);

  void SetCaption(const Glib::ustring& caption);

  Gtk::Label lblCaption;

 protected:
  void Place(Gtk::Widget& widget, int left, int top);
  // The dialog's OK and Cancel buttons (ids btnOK, btnCancel): each closes it with its answer.
  void SetUpOkCancel(Gtk::Button& ok, Gtk::Button& cancel);
  // The 15 x 15 close button at the top right, answering Cancel like the dialog's cancel button.
  void PlaceCloseButton(Gtk::Button& button, const char* id);

  Gtk::EventBox imgBack;
  Gtk::Fixed layout_;

 private:
  bool imgBackMouseDown(GdkEventButton* event);
};

// Gives a control one of the dialogs' looks: "playdock-dialog-prompt" (a question in blue), "playdock-link".
void StyleAs(Gtk::Widget& widget, const char* css_class);

// A button that closes the dialog with `response`.
void CloseWith(Gtk::Dialog& dialog, Gtk::Button& button, int response);

}  // namespace playdock::shell
