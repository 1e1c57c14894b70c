#include "shell/window/dialog_prompter.h"

#include "shell/catalogue/address_dialog.h"
#include "shell/window/input_dialog.h"

namespace playdock::shell {

platform::InputAnswer DialogPrompter::AskInput(const platform::InputRequest& request) {
  return RunInputDialog(&parent_, request);
}

platform::AddressAnswer DialogPrompter::AskAddress(const platform::AddressRequest& request) {
  return RunAddressDialog(db_, &parent_, request, [this] { games_added_.emit(); });
}

}  // namespace playdock::shell
