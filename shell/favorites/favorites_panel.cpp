#include "shell/favorites/favorites_panel.h"

#include "platform/prompts.h"
#include "platform/text.h"
#include "shell/kit/shell_dialogs.h"
#include "startup/accessible.h"

namespace playdock::shell {

FavoritesPanel::FavoritesPanel(GameOpener& opener, std::filesystem::path root)
    : opener_(opener),
      FavTreelist("FavTreelist", std::move(root)),
      clicks_(
          FavTreelist.View(), [this](const Gtk::TreeModel::Path& path) { Click(path); },
          [this](const std::optional<Gtk::TreeModel::Path>& path) { return FavTreelistMouseDown(path); }) {
  for (auto [item, id] : {std::pair<Gtk::MenuItem*, const char*>{&MenuItem1, "MenuItem1"},
                          {&MenuItem4, "MenuItem4"},
                          {&MenuItem5, "MenuItem5"}}) {
    startup::SetAccessibleId(*item, id);
    pmFavMan.append(*item);
  }
  startup::SetAccessibleId(pmFavMan, "pmFavMan");
  pmFavMan.show_all();
  MenuItem1.signal_activate().connect(sigc::mem_fun(*this, &FavoritesPanel::MenuItem1Click));
  MenuItem5.signal_activate().connect(sigc::mem_fun(*this, &FavoritesPanel::MenuItem5Click));
}

void FavoritesPanel::FavTreelistNavigate(const std::string& url) {
  // A favourite is a file anyone can write: only web pages open, never a script or a local file.
  if (platform::IsWebAddress(url)) {
    opener_.OpenGame(url, "", "");
  }
}

void FavoritesPanel::Click(const Gtk::TreeModel::Path& path) {
  const auto node = FavTreelist.NodeAt(path);
  if (!node) {
    return;
  }
  if (node->kind == FavoriteTree::Node::Kind::kLink) {
    FavTreelistNavigate(node->url);
    return;
  }
  Gtk::TreeView& view = FavTreelist.View();
  if (view.row_expanded(path)) {
    view.collapse_row(path);
  } else {
    view.expand_row(path, false);
  }
}

Gtk::Menu* FavoritesPanel::FavTreelistMouseDown(const std::optional<Gtk::TreeModel::Path>& path) {
  if (!path) {
    return nullptr;
  }
  const auto selection = FavTreelist.View().get_selection();
  if (!selection->is_selected(*path)) {
    selection->select(*path);
    return nullptr;
  }
  // The favourites folder itself is never deleted.
  const auto node = FavTreelist.NodeAt(*path);
  MenuItem5.set_sensitive(node && node->kind != FavoriteTree::Node::Kind::kRoot);
  return &pmFavMan;
}

void FavoritesPanel::MenuItem1Click() {
  CurrentShellDialogs().OrganizeFavorites({FavTreelist.Root()});
  Refresh();
}

void FavoritesPanel::MenuItem5Click() {
  if (platform::ShowMessage("你确认删除此收藏记录？", "提示", platform::MessageIcon::kQuestion,
                            platform::MessageButtons::kYesNo, 1) != platform::MessageAnswer::kYes) {
    return;
  }
  // Read when the answer is in: the node the question was about.
  const auto node = FavTreelist.Selected();
  if (node && node->kind != FavoriteTree::Node::Kind::kRoot) {
    // Nothing is said when it cannot be deleted: the tree shows it again.
    DeleteFavorite(FavTreelist.Root(), node->path);
  }
  Refresh();
}

void FavoritesPanel::AddFavorite(const std::string& url, const std::string& title) {
  const std::filesystem::path& root = FavTreelist.Root();
  const AddFavoriteAnswer answer = CurrentShellDialogs().AskAddFavorite(
      {std::string(platform::TrimBlanks(title)), url, FavoriteFolders(root)});
  if (!answer.ok) {
    return;
  }
  try {
    const std::filesystem::path file = shell::AddFavorite(root, answer.folder, answer.name, url);
    Refresh();
    if (const auto row = FavTreelist.PathOf(file)) {
      FavTreelist.View().expand_to_path(*row);
      FavTreelist.View().get_selection()->select(*row);
    }
  } catch (const FavoriteError& error) {
    platform::ShowMessage(std::string("添加到收藏夹失败：") + error.what(), "提示",
                          platform::MessageIcon::kError);
  }
}

}  // namespace playdock::shell
