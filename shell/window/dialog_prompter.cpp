#include "shell/window/dialog_prompter.h"

#include "shell/accounts/account_manager.h"
#include "shell/capture/save_picture_dialog.h"
#include "shell/catalogue/address_dialog.h"
#include "shell/favorites/favorite_dialogs.h"
#include "shell/opening/active_page.h"
#include "shell/window/close_type_dialog.h"
#include "shell/window/input_dialog.h"

namespace playdock::shell {

platform::InputAnswer DialogPrompter::AskInput(const platform::InputRequest& request) {
  return RunInputDialog(startup::WindowInUse(&parent_), request);
}

platform::SaveFileAnswer DialogPrompter::AskSaveFile(const platform::SaveFileRequest& request) {
  return RunSavePictureDialog(startup::WindowInUse(&parent_), request);
}

AddressAnswer DialogPrompter::AskAddress(const AddressRequest& request) {
  return RunAddressDialog(db_, startup::WindowInUse(&parent_), request, [this] { games_added_.emit(); });
}

CloseTypeAnswer DialogPrompter::AskCloseType(const CloseTypeRequest& request) {
  return RunCloseTypeDialog(startup::WindowInUse(&parent_), request);
}

AddFavoriteAnswer DialogPrompter::AskAddFavorite(const AddFavoriteRequest& request) {
  return RunAddFavoriteDialog(startup::WindowInUse(&parent_), request);
}

void DialogPrompter::RunAccountManager(const AccountManagerRequest& request) {
  shell::RunAccountManager(
      startup::WindowInUse(&parent_), db_, request.edit_mode, request.address_id, ActivePageReader(tabs_),
      [this](const std::string& account_id, bool runs) { background_changed_.emit(account_id, runs); });
}

void DialogPrompter::OrganizeFavorites(const OrganizeFavoritesRequest& request) {
  RunOrganizeFavorites(startup::WindowInUse(&parent_), request.root);
}

}  // namespace playdock::shell
