#pragma once

#include <gtkmm/entry.h>

#include "platform/prompts.h"
#include "shell/kit/borderless_dialog.h"

namespace playdock::shell {

// The shell's one-line question: a caption, a prompt and an edit box, with OK, Cancel and a close button.
// Enter in the box accepts.
class TFrmInput : public BorderlessDialog {
 public:
  explicit TFrmInput(Gtk::Window* parent);

  // Caption, prompt, password mode and length limit of the request, and its value whole and selected, so
  // that typing replaces it.
  void Fill(const platform::InputRequest& request);

  Gtk::Label lblPrompt;
  Gtk::Entry edit;
  Gtk::Button btnOK{"确定"};
  Gtk::Button btnCancel{"取消"};
  Gtk::Button btnClose;

 private:
  void editKeyPress();
};

// Shows the dialog modally and hands back what the box held when it closed, on either path.
platform::InputAnswer RunInputDialog(Gtk::Window* parent, const platform::InputRequest& request);

// Typing (or pasting) stops at `max_length` characters; text that is already longer stays whole. An edit
// box's own limit would cut a longer starting text, and confirming unchanged would then store it cut.
void LimitTypedLength(Gtk::Entry& entry, int max_length);

}  // namespace playdock::shell
