#include "shell/favorites/favorite_dialogs.h"

#include "platform/text.h"
#include "startup/accessible.h"

namespace playdock::shell {
namespace {

using Kind = FavoriteTree::Node::Kind;

constexpr const char* kRootFolderCaption = "收藏夹";

// A folder as the dialogs show it: below the favourites folder's own name. A folder's name need not be
// text; it is shown as text and still answered as it is.
std::string FolderCaption(const std::string& folder) {
  return platform::ToValidUtf8(folder.empty() ? std::string(kRootFolderCaption)
                                              : std::string(kRootFolderCaption) + "/" + folder);
}

void Complain(const FavoriteError& error) {
  platform::ShowMessage(error.what(), "提示", platform::MessageIcon::kError);
}

}  // namespace

TFrmAddFavorite::TFrmAddFavorite(Gtk::Window* parent)
    : BorderlessDialog(parent, 360, 140, "TFrmAddFavorite") {
  SetCaption("添加到收藏夹");
  startup::SetAccessibleId(edtName, "edtName");
  startup::SetAccessibleId(cbbFolder, "cbbFolder");
  lblName.set_mnemonic_widget(edtName);
  edtName.set_size_request(260, -1);
  edtName.set_activates_default(true);
  cbbFolder.set_size_request(260, -1);
  SetUpOkCancel(btnOK, btnCancel);
  Place(lblCaption, 12, 7);
  Place(lblName, 15, 44);
  Place(edtName, 80, 40);
  Place(lblFolder, 15, 76);
  Place(cbbFolder, 80, 72);
  Place(btnOK, 192, 108);
  Place(btnCancel, 272, 108);
  PlaceCloseButton(btnClose, "btnClose");
  show_all_children();
}

void TFrmAddFavorite::Fill(const AddFavoriteRequest& request) {
  edtName.set_text(request.name);
  // The favourites folder itself comes first, whether or not the request names it.
  folders_.assign(1, std::string());
  for (const auto& folder : request.folders) {
    if (!folder.empty()) {
      folders_.push_back(folder);
    }
  }
  for (const auto& folder : folders_) {
    cbbFolder.append(FolderCaption(folder));
  }
  cbbFolder.set_active(0);
  btnOK.set_can_default(true);
  set_default(btnOK);
  edtName.grab_focus();
}

AddFavoriteAnswer TFrmAddFavorite::Answer(bool ok) const {
  const int chosen = cbbFolder.get_active_row_number();
  const std::string folder = chosen > 0 ? folders_[static_cast<std::size_t>(chosen)] : "";
  return {ok, edtName.get_text(), folder};
}

AddFavoriteAnswer RunAddFavoriteDialog(Gtk::Window* parent, const AddFavoriteRequest& request) {
  TFrmAddFavorite dialog(parent);
  dialog.Fill(request);
  return dialog.Answer(dialog.run() == Gtk::RESPONSE_OK);
}

TFrmOrganizeFavorites::TFrmOrganizeFavorites(Gtk::Window* parent, const std::filesystem::path& root)
    : BorderlessDialog(parent, 420, 330, "TFrmOrganizeFavorites"), tree_("tvFavorites", root) {
  SetCaption("整理收藏夹");
  tree_.Widget().set_size_request(280, 280);
  Place(lblCaption, 12, 7);
  Place(tree_.Widget(), 12, 38);
  int top = 38;
  for (auto [button, id] : {std::pair<Gtk::Button*, const char*>{&btnNewFolder, "btnNewFolder"},
                            {&btnRename, "btnRename"},
                            {&btnMove, "btnMove"},
                            {&btnDelete, "btnDelete"}}) {
    startup::SetAccessibleId(*button, id);
    button->set_size_request(104, -1);
    Place(*button, 304, top);
    top += 32;
  }
  startup::SetAccessibleId(btnOK, "btnOK");
  btnOK.set_size_request(104, -1);
  Place(btnOK, 304, 290);
  CloseWith(*this, btnOK, Gtk::RESPONSE_OK);
  PlaceCloseButton(btnClose, "btnClose");
  btnNewFolder.signal_clicked().connect(sigc::mem_fun(*this, &TFrmOrganizeFavorites::btnNewFolderClick));
  btnRename.signal_clicked().connect(sigc::mem_fun(*this, &TFrmOrganizeFavorites::btnRenameClick));
  btnMove.signal_clicked().connect(sigc::mem_fun(*this, &TFrmOrganizeFavorites::btnMoveClick));
  btnDelete.signal_clicked().connect(sigc::mem_fun(*this, &TFrmOrganizeFavorites::btnDeleteClick));
  tree_.View().get_selection()->signal_changed().connect(
      sigc::mem_fun(*this, &TFrmOrganizeFavorites::UpdateButtons));
  show_all_children();
  UpdateButtons();
}

void TFrmOrganizeFavorites::UpdateButtons() {
  const auto node = tree_.Selected();
  const bool entry = node && node->kind != Kind::kRoot;
  btnRename.set_sensitive(entry);
  btnMove.set_sensitive(entry);
  btnDelete.set_sensitive(entry);
}

void TFrmOrganizeFavorites::Show(const std::filesystem::path& entry) {
  tree_.Refresh();
  if (const auto row = tree_.PathOf(entry)) {
    tree_.View().expand_to_path(*row);
    tree_.View().get_selection()->select(*row);
  }
  UpdateButtons();
}

void TFrmOrganizeFavorites::btnNewFolderClick() {
  // In the selected folder, beside the selected link, or at the top.
  const auto node = tree_.Selected();
  std::filesystem::path parent = tree_.Root();
  if (node && node->kind == Kind::kFolder) {
    parent = node->path;
  } else if (node && node->kind == Kind::kLink) {
    parent = node->path.parent_path();
  }
  std::string name = "新建文件夹";
  if (!platform::ShowInputDialog("新建文件夹", "请输入文件夹名称", name, false, 100)) {
    return;
  }
  try {
    Show(MakeFavoriteFolder(tree_.Root(), parent, name));
  } catch (const FavoriteError& error) {
    Complain(error);
  }
}

void TFrmOrganizeFavorites::btnRenameClick() {
  const auto node = tree_.Selected();
  if (!node || node->kind == Kind::kRoot) {
    return;
  }
  std::string name = node->name;
  if (!platform::ShowInputDialog("重命名", "请输入新的名称", name, false, 100)) {
    return;
  }
  try {
    Show(RenameFavorite(tree_.Root(), node->path, name));
  } catch (const FavoriteError& error) {
    Complain(error);
  }
}

void TFrmOrganizeFavorites::btnDeleteClick() {
  const auto node = tree_.Selected();
  if (!node || node->kind == Kind::kRoot) {
    return;
  }
  if (platform::ShowMessage("你确认删除此收藏记录？", "提示", platform::MessageIcon::kQuestion,
                            platform::MessageButtons::kYesNo, 1) != platform::MessageAnswer::kYes) {
    return;
  }
  DeleteFavorite(tree_.Root(), node->path);
  tree_.Refresh();
  UpdateButtons();
}

void TFrmOrganizeFavorites::btnMoveClick() {
  const auto node = tree_.Selected();
  if (!node || node->kind == Kind::kRoot) {
    return;
  }
  folders_menu_ = std::make_unique<Gtk::Menu>();
  startup::SetAccessibleId(*folders_menu_, "pmFolders");
  for (const std::string& folder : FavoriteFolders(tree_.Root())) {
    const std::filesystem::path target = folder.empty() ? tree_.Root() : tree_.Root() / folder;
    // Never into itself or below itself, nor where it already is.
    if (target == node->path || IsBelow(node->path, target) || target == node->path.parent_path()) {
      continue;
    }
    auto* item = Gtk::manage(new Gtk::MenuItem(FolderCaption(folder)));
    item->signal_activate().connect([this, target] { MoveTo(target); });
    folders_menu_->append(*item);
  }
  if (folders_menu_->get_children().empty()) {
    auto* none = Gtk::manage(new Gtk::MenuItem("（没有其他文件夹）"));
    none->set_sensitive(false);
    folders_menu_->append(*none);
  }
  folders_menu_->show_all();
  folders_menu_->attach_to_widget(btnMove);
  folders_menu_->popup_at_widget(&btnMove, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

void TFrmOrganizeFavorites::MoveTo(const std::filesystem::path& folder) {
  const auto node = tree_.Selected();
  if (!node || node->kind == Kind::kRoot) {
    return;
  }
  try {
    Show(MoveFavorite(tree_.Root(), node->path, folder));
  } catch (const FavoriteError& error) {
    Complain(error);
  }
}

void RunOrganizeFavorites(Gtk::Window* parent, const std::filesystem::path& root) {
  TFrmOrganizeFavorites dialog(parent, root);
  dialog.run();
}

}  // namespace playdock::shell
