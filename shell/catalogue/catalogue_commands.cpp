#include "shell/catalogue/catalogue_commands.h"

#include "platform/prompts.h"
#include "platform/text.h"
#include "shell/accounts/account_book.h"
#include "shell/catalogue/address_dialog.h"
#include "shell/kit/shell_dialogs.h"
#include "shell/kit/tree_display.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {
namespace {

using platform::MessageIcon;

void Tell(const char* text, MessageIcon icon = MessageIcon::kError) {
  platform::ShowMessage(text, "提示", icon);
}

// Destructive questions default to No, so that Enter keeps what is there.
bool Confirm(const char* text) {
  // Only an explicit Yes counts; whatever else the message box answers is taken as a refusal.
  return platform::ShowMessage(text, "提示", MessageIcon::kQuestion, platform::MessageButtons::kYesNo, 1) ==
         platform::MessageAnswer::kYes;
}

}  // namespace

void CatalogueCommands::AddGame(std::int32_t category) {
  std::string name;
  // The trimmed name is only tested for being empty; InsertGame receives the text as typed.
  if (!platform::ShowInputDialog("输入", "请输入WebGame游戏（SNS社区）名称", name, false, 20) ||
      platform::TrimBlanks(name).empty()) {
    return;
  }
  try {
    store::InsertGame(db_, name, category);
  } catch (const store::DatabaseError&) {
    Tell("添加失败，请重试！");
    return;
  }
  catalogue_changed_.emit();
}

void CatalogueCommands::AddAddress(std::int32_t category, const std::string& game_id) {
  std::string chosen_game = game_id;
  std::string description;
  std::string address;
  if (!ShowAddressDialog(chosen_game, description, address, std::to_string(category))) {
    return;
  }
  try {
    store::InsertAddress(db_, chosen_game, description, address);
  } catch (const store::DatabaseError&) {
    Tell("添加游戏地址失败，请重试！");
    return;
  }
  catalogue_changed_.emit();
}

void CatalogueCommands::MenuItem2Click() {
  if (const auto node = context_.Node()) {
    account_manager_.emit(true, node->node.id);
  }
}

void CatalogueCommands::N16Click() {
  const auto node = context_.Node();
  if (!node) {
    return;
  }
  std::string description = node->node.caption;
  // Nothing is written until both prompts are answered, so cancelling the second also discards a
  // new description.
  if (!platform::ShowInputDialog("修改", "请输入要修改为的新地址描述", description, false, 20)) {
    return;
  }
  std::string address = node->node.address;
  if (!platform::ShowInputDialog("修改", "请输入要修改为的新地址", address, false, 255)) {
    return;
  }
  // An unchanged address is not checked, so an entry stored with "abc" can still get a new
  // description; changing it to "abd" is refused. Clearing the address is allowed.
  if (address != node->node.address && !address.empty() && !platform::IsWebAddress(address)) {
    Tell(kNotAWebAddressText, MessageIcon::kInformation);
    return;
  }
  try {
    store::UpdateAddress(db_, node->node.id, address, description);
  } catch (const store::DatabaseError&) {
    Tell(kEditFailedText);
    return;
  }
  ChangeContextRecord([&](TreeNodeRecord& record) {
    record.caption = description;
    record.address = address;
  });
}

void CatalogueCommands::MenuItem7Click() {
  DeleteContextNode("你确认删除此游戏地址吗？\r\n删除后此地址下保存的账号信息也将删除！",
                    &store::DeleteAddressWithAccounts);
}

void CatalogueCommands::N17Click() {
  const auto node = context_.Node();
  if (!node) {
    return;
  }
  std::string name = node->node.caption;
  if (!platform::ShowInputDialog("修改", "请输入要修改为的新游戏名字", name, false, 20)) {
    return;
  }
  try {
    store::RenameGame(db_, node->node.id, name);
  } catch (const store::DatabaseError&) {
    Tell(kEditFailedText);
    return;
  }
  ChangeContextRecord([&](TreeNodeRecord& record) { record.caption = name; });
}

void CatalogueCommands::N8Click() {
  DeleteContextNode("你确认删除此游戏吗？\r\n删除后此游戏下所有记录都将被删除！",
                    &store::DeleteGameWithAddresses);
}

void CatalogueCommands::DeleteContextNode(const char* question, DeleteRows delete_rows) {
  const auto node = context_.Node();
  if (!node || !Confirm(question)) {
    return;
  }
  std::vector<std::string> folders;
  try {
    folders = delete_rows(db_, node->node.id);
  } catch (const store::DatabaseError&) {
    db_.RollbackAll();
    Tell(kDeleteFailedText);
    return;
  }
  if (const Gtk::TreeIter row = context_.Row()) {
    Glib::RefPtr<Gtk::TreeStore>::cast_dynamic(context_.Tree()->get_model())->erase(row);
  }
  DeleteProfileFolders(folders);
  rows_deleted_.emit();
}

void CatalogueCommands::ChangeContextRecord(const std::function<void(TreeNodeRecord&)>& change) {
  if (const Gtk::TreeIter row = context_.Row()) {
    // Works on a copy, so the row shows the change only once the whole record is written back.
    TreeNodeRecord record = RecordOf(row);
    change(record);
    SetRecordOf(row, std::move(record));
  }
}

void CatalogueCommands::QuickLoginItemClick(const std::string& account_id) {
  opener_.QuickLoginItemClick(context_.Node(), account_id);
}

void CatalogueCommands::DeleteProfileFolders(const std::vector<std::string>& folders) {
  for (const auto& folder : folders) {
    DeleteAccountFolder(folder);
  }
}

}  // namespace playdock::shell
