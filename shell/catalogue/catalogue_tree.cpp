#include "shell/catalogue/catalogue_tree.h"

#include "shell/catalogue/tree_display.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {

CatalogueTree::CatalogueTree(const char* id, const char* caption, std::int32_t category)
    : category_(category), store_(NewNodeStore()) {
  SetUpNodeView(view_, id, caption);
  view_.set_model(store_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(view_);
}

const char* CatalogueTree::AddGameCaption() const {
  return category_ == store::kCategoryCommunity ? "添加新SNS" : "添加新游戏";
}

void CatalogueTree::Clear() { store_->clear(); }

bool CatalogueTree::Load(store::Database& db) {
  store_->clear();
  std::vector<store::GameRow> games;
  try {
    games = store::SelectGamesOfCategory(db, category_);
  } catch (const store::DatabaseError&) {
    return false;
  }
  // Filled while the view is detached: the view then lays out the finished tree once instead of every row.
  view_.unset_model();
  bool complete = true;
  for (const auto& game : games) {
    const Gtk::TreeRow game_row =
        *AppendNode(store_, nullptr, {game.id, game.name, game.hint, game.category, game.file_name, 0});
    try {
      for (const auto& address : store::SelectAddressesOfGame(db, game.id)) {
        AppendNode(store_, &game_row,
                   {address.id, address.name, address.hint, address.value, address.game_id, 1});
      }
    } catch (const store::DatabaseError&) {
      complete = false;
    }
    AppendNode(store_, &game_row, {kAddNodeId, "添加新地址", "", "", "", 1});
    if (!complete) {
      break;
    }
  }
  AppendNode(store_, nullptr, {kAddNodeId, AddGameCaption(), "", "1", "", 0});
  view_.set_model(store_);
  ExpandTopLevel(view_);
  return complete;
}

void LoadCatalogueTrees(store::Database& db, CatalogueTree& web_games, CatalogueTree& communities) {
  web_games.Clear();
  communities.Clear();
  if (web_games.Load(db)) {
    communities.Load(db);
  }
}

}  // namespace playdock::shell
