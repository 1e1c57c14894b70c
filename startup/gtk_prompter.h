#pragma once

#include "platform/prompts.h"

namespace playdock::startup {

// Modal message boxes on the screen. Without a display the question goes to standard error and is
// answered with the default button, so the program never hangs on a box nobody can see.
class GtkPrompter : public platform::Prompter {
 public:
  platform::MessageAnswer ShowMessage(const platform::MessageRequest& request) override;
};

}  // namespace playdock::startup
