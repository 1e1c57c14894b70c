#include "shell/kit/shell_dialogs.h"

#include <utility>

namespace playdock::shell {
namespace {

ShellDialogs silent_dialogs;
ShellDialogs* current_dialogs = nullptr;

}  // namespace

ShellDialogs& CurrentShellDialogs() { return current_dialogs != nullptr ? *current_dialogs : silent_dialogs; }

void SetShellDialogs(ShellDialogs* dialogs) { current_dialogs = dialogs; }

bool ShowAddressDialog(std::string& game_id, std::string& description, std::string& address,
                       const std::string& category) {
  AddressAnswer answer = CurrentShellDialogs().AskAddress({game_id, description, address, category});
  if (!answer.ok) {
    return false;
  }
  game_id = std::move(answer.game_id);
  description = std::move(answer.description);
  address = std::move(answer.address);
  return true;
}

}  // namespace playdock::shell
