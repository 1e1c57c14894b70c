#pragma once

#include <gtkmm/window.h>

#include "platform/prompts.h"

namespace playdock::startup {

// The window a new box or dialog belongs over: the modal one that holds the input (a dialog asking from
// inside another dialog), else `fallback`, else the focused window of this program. A box made transient
// for it stays above it; one made for a window under a modal dialog would open behind that dialog, whose
// buttons would stop answering.
Gtk::Window* WindowInUse(Gtk::Window* fallback = nullptr);

// Modal message boxes on the screen. Without a display the question goes to standard error and is
// answered with the default button, so the program never hangs on a box nobody can see.
class GtkPrompter : public platform::Prompter {
 public:
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override;
};

}  // namespace playdock::startup
