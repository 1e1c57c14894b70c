#pragma once

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/prompts.h"
#include "shell/favorites/favorite_tree.h"
#include "shell/kit/borderless_dialog.h"
#include "shell/kit/shell_dialogs.h"

namespace playdock::shell {

// "添加到收藏夹": the name a page is kept under (its title to start with) and the folder it goes in.
class TFrmAddFavorite : public BorderlessDialog {
 public:
  explicit TFrmAddFavorite(Gtk::Window* parent);

  void Fill(const AddFavoriteRequest& request);
  AddFavoriteAnswer Answer(bool ok) const;

  Gtk::Label lblName{"名称："};
  Gtk::Entry edtName;
  Gtk::Label lblFolder{"创建到："};
  Gtk::ComboBoxText cbbFolder;
  Gtk::Button btnOK{"确定"};
  Gtk::Button btnCancel{"取消"};
  Gtk::Button btnClose;

 private:
  std::vector<std::string> folders_;
};

AddFavoriteAnswer RunAddFavoriteDialog(Gtk::Window* parent, const AddFavoriteRequest& request);

// "整理收藏夹": new folders, renaming, moving into another folder and deleting, on the favourites folder
// itself; the list shows each change at once.
class TFrmOrganizeFavorites : public BorderlessDialog {
 public:
  TFrmOrganizeFavorites(Gtk::Window* parent, const std::filesystem::path& root);

  void btnNewFolderClick();
  void btnRenameClick();
  void btnDeleteClick();
  // Offers the folders the selected entry can move to.
  void btnMoveClick();
  void MoveTo(const std::filesystem::path& folder);

  FavoriteTree& Tree() { return tree_; }

  Gtk::Button btnNewFolder{"新建文件夹"};
  Gtk::Button btnRename{"重命名"};
  Gtk::Button btnMove{"移至文件夹"};
  Gtk::Button btnDelete{"删除"};
  Gtk::Button btnOK{"关闭"};
  Gtk::Button btnClose;

 private:
  void UpdateButtons();
  void Show(const std::filesystem::path& entry);

  FavoriteTree tree_;
  std::unique_ptr<Gtk::Menu> folders_menu_;
};

void RunOrganizeFavorites(Gtk::Window* parent, const std::filesystem::path& root);

}  // namespace playdock::shell
