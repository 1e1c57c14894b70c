#include "shell/catalogue/page_to_catalogue.h"

#include "platform/prompts.h"
#include "shell/kit/shell_dialogs.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {

std::optional<std::string> PageToCatalogue::SavePage(std::int32_t tab_handle, const std::string& game_id,
                                                     const char* failure_text, bool failure_is_error) {
  N_TRzTabSheet* tab = tabs_.FindByHandle(tab_handle);
  if (tab == nullptr) {
    return std::nullopt;
  }
  const TabId tab_id = tab->Id();
  std::string address = tab->WebControl().WebUrl(tab_handle);
  std::string description = tab->WebControl().WebTitle(tab_handle);
  std::string chosen_game = game_id;
  if (!ShowAddressDialog(chosen_game, description, address, "1")) {
    return std::nullopt;
  }
  std::string id;
  try {
    id = store::InsertAddress(db_, chosen_game, description, address);
  } catch (const store::DatabaseError&) {
    platform::ShowMessage(
        failure_text, "提示",
        failure_is_error ? platform::MessageIcon::kError : platform::MessageIcon::kInformation);
    return std::nullopt;
  }
  catalogue_changed_.emit();
  // The dialog served other events meanwhile: the tab may have gone.
  if ((tab = tabs_.Find(tab_id)) != nullptr) {
    tab->State().GameUrlID = id;
  }
  return id;
}

void PageToCatalogue::btnAddListClick() {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    return;
  }
  SavePage(tab->TabHandle(), tab->State().GameUrlID, "添加失败，请重试！", true);
}

void PageToCatalogue::btnSaveFormClick() {
  N_TRzTabSheet* tab = tabs_.Active();
  if (tab == nullptr) {
    return;
  }
  // An address deleted since the page opened counts as none: accounts saved under it would be lost.
  if (tab->State().GameUrlID != kNoAddressId && store::AddressExists(db_, tab->State().GameUrlID)) {
    account_manager_.emit(false, tab->State().GameUrlID);
    return;
  }
  const std::int32_t handle = tab->TabHandle();
  platform::ShowMessage("请先保存游戏信息！", "提示", platform::MessageIcon::kInformation);
  if (const auto id = SavePage(handle, kNoAddressId, "保存游戏信息失败！", false)) {
    account_manager_.emit(false, *id);
  }
}

}  // namespace playdock::shell
