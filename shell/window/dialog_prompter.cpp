#include "shell/window/dialog_prompter.h"

#include "shell/capture/save_picture_dialog.h"
#include "shell/catalogue/address_dialog.h"
#include "shell/favorites/favorite_dialogs.h"
#include "shell/window/close_type_dialog.h"
#include "shell/window/input_dialog.h"

namespace playdock::shell {

platform::InputAnswer DialogPrompter::AskInput(const platform::InputRequest& request) {
  return RunInputDialog(&parent_, request);
}

platform::AddressAnswer DialogPrompter::AskAddress(const platform::AddressRequest& request) {
  return RunAddressDialog(db_, &parent_, request, [this] { games_added_.emit(); });
}

platform::CloseTypeAnswer DialogPrompter::AskCloseType(const platform::CloseTypeRequest& request) {
  return RunCloseTypeDialog(&parent_, request);
}

platform::AddFavoriteAnswer DialogPrompter::AskAddFavorite(const platform::AddFavoriteRequest& request) {
  return RunAddFavoriteDialog(&parent_, request);
}

platform::SaveFileAnswer DialogPrompter::AskSaveFile(const platform::SaveFileRequest& request) {
  return RunSavePictureDialog(&parent_, request);
}

}  // namespace playdock::shell
