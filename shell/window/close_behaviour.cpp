#include "shell/window/close_behaviour.h"

#include "shell/kit/shell_dialogs.h"

#include <string>

#include "platform/prompts.h"
#include "shell/window/titles.h"
#include "store/session_queries.h"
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

std::optional<PlayerSettings> CloseBehaviour::N15Click() {
  std::string value;
  PlayerSettings settings;
  try {
    value = store::ReadCloseType(db_);
    settings = {store::ReadRestoreSession(db_), store::ReadActiveSoundOnly(db_)};
  } catch (const store::DatabaseError&) {
    return std::nullopt;  // nothing to show a choice from
  }
  const bool asks = CloseActionOf(value) == CloseAction::kAsk;
  const CloseTypeAnswer answer =
      CurrentShellDialogs().AskCloseType({"设置", asks ? 0 : CloseChoiceOf(value), !asks, settings});
  if (!answer.ok) {
    return std::nullopt;
  }
  if (answer.save) {
    Save(answer.choice);
  }
  if (!answer.settings || *answer.settings == settings) {
    return settings;
  }
  try {
    store::TransactionScope transaction(db_);
    store::WriteRestoreSession(db_, answer.settings->restore_session);
    store::WriteActiveSoundOnly(db_, answer.settings->active_sound_only);
    transaction.Commit();
  } catch (const store::DatabaseError&) {
    platform::ShowMessage(kSettingsSaveFailedText, "提示", platform::MessageIcon::kError);
    return settings;
  }
  return answer.settings;
}

void CloseBehaviour::Save(int choice) {
  try {
    // Only two values are ever written: 1 stays "1", and any other choice becomes "0".
    store::WriteCloseType(db_, std::to_string(choice == 1 ? 1 : 0));
  } catch (const store::DatabaseError&) {
    platform::ShowMessage(kCloseTypeSaveFailedText, "提示", platform::MessageIcon::kError);
  }
}

}  // namespace playdock::shell
