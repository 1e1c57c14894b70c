#pragma once

#include <sigc++/signal.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit/tree_context.h"
#include "shell/opening/game_opener.h"
#include "store/database.h"

namespace playdock::shell {

// What the catalogue's menus and add entries do. Every command acts on what it is given or on the context
// node as it is when the command runs. A change the database refuses leaves the tree as it was and says
// so; a change it takes is shown in place, or announced with signal_catalogue_changed for a reload.
class CatalogueCommands {
 public:
  CatalogueCommands(store::Database& db, GameOpener& opener, TreeContext& context)
      : db_(db), opener_(opener), context_(context) {}

  // Games or addresses were added (the trees reload).
  sigc::signal<void()>& signal_catalogue_changed() { return catalogue_changed_; }
  // The account manager is wanted: maintenance (true) or capture (false) for an address id.
  sigc::signal<void(bool, std::string)>& signal_account_manager() { return account_manager_; }
  // An address or a game (with its addresses) has left the catalogue: what still names it must let go.
  sigc::signal<void()>& signal_rows_deleted() { return rows_deleted_; }

  // "添加新游戏" / "添加新SNS": a new game of the category.
  void AddGame(std::int32_t category);
  // "添加新地址" under a game: a new address, the game preselected in the address dialog.
  void AddAddress(std::int32_t category, const std::string& game_id);

  void MenuItem2Click();  // "维护登录信息"
  void N16Click();        // "修改此地址"
  void MenuItem7Click();  // "删除此地址"
  void N17Click();        // "修改游戏名称"
  void N8Click();         // "删除此游戏"
  // A quick-login item: opens the context node's address with that account.
  void QuickLoginItemClick(const std::string& account_id);

 private:
  using DeleteRows = std::vector<std::string> (*)(store::Database&, std::string_view);
  // Asks `question` (No is the default); on Yes deletes the context node's rows and, once the database
  // took that, the node and the profile folders nobody uses any more.
  void DeleteContextNode(const char* question, DeleteRows delete_rows);
  // Changes the context node's record in place, if its row still lives.
  void ChangeContextRecord(const std::function<void(TreeNodeRecord&)>& change);
  // Profile folders of deleted accounts go after the commit; a folder text that could leave the profile
  // root is never followed.
  static void DeleteProfileFolders(const std::vector<std::string>& folders);

  store::Database& db_;
  GameOpener& opener_;
  TreeContext& context_;
  sigc::signal<void()> catalogue_changed_;
  sigc::signal<void(bool, std::string)> account_manager_;
  sigc::signal<void()> rows_deleted_;
};

// Messages of refused changes.
inline constexpr const char* kEditFailedText = "修改失败，请重试！";
inline constexpr const char* kDeleteFailedText = "删除失败，请重试！";

}  // namespace playdock::shell
