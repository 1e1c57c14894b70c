#include "shell/window/close_behaviour.h"

#include "shell/kit/shell_dialogs.h"

#include <string>

#include "platform/prompts.h"
#include "shell/window/titles.h"
#include "store/settings_queries.h"

namespace playdock::shell {

CloseAction CloseBehaviour::btnCloseClick() {
  // A setting that cannot be read at all ends the program, as the close button of any window would.
  std::string value = "1";
  try {
    value = store::ReadCloseType(db_);
  } catch (const store::DatabaseError&) {
  }
  if (CloseActionOf(value) == CloseAction::kAsk) {
    const CloseTypeAnswer answer = CurrentShellDialogs().AskCloseType({kTitleText, 0, false});
    if (!answer.ok) {
      return CloseAction::kNothing;
    }
    value = std::to_string(answer.choice);
    if (answer.save) {
      Save(answer.choice);
    }
  }
  const CloseAction action = CloseActionOf(value);
  return action == CloseAction::kAsk ? CloseAction::kNothing : action;
}

void CloseBehaviour::N15Click() {
  std::string value;
  try {
    value = store::ReadCloseType(db_);
  } catch (const store::DatabaseError&) {
    return;  // nothing to show a choice from
  }
  const bool asks = CloseActionOf(value) == CloseAction::kAsk;
  const CloseTypeAnswer answer =
      CurrentShellDialogs().AskCloseType({"设置", asks ? 0 : CloseChoiceOf(value), !asks});
  if (answer.ok && answer.save) {
    Save(answer.choice);
  }
}

void CloseBehaviour::Save(int choice) {
  try {
    store::WriteCloseType(db_, std::to_string(choice == 1 ? 1 : 0));
  } catch (const store::DatabaseError&) {
    platform::ShowMessage(kCloseTypeSaveFailedText, "提示", platform::MessageIcon::kError);
  }
}

}  // namespace playdock::shell
