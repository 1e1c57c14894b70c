#include "shell/catalogue/catalogue_tree.h"

#include <optional>

#include "shell/kit/tree_display.h"
#include "store/catalogue_queries.h"

namespace playdock::shell {

CatalogueTree::CatalogueTree(const char* id, const char* caption, std::int32_t category)
    : category_(category) {
  SetUpNodeView(view_, id, caption);
  view_.set_model(nodes_.Model());
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(view_);
}

const char* CatalogueTree::AddGameCaption() const {
  return category_ == store::kCategoryCommunity ? "添加新SNS" : "添加新游戏";
}

void CatalogueTree::Clear() {
  view_.unset_model();
  nodes_.Clear();
  view_.set_model(nodes_.Model());
}

namespace {

struct GameWithAddresses {
  store::GameRow game;
  std::vector<store::AddressRow> addresses;
};

}  // namespace

bool CatalogueTree::Load(store::Database& db) {
  // Read first, in name order; a failure stops the reading there and the game it struck keeps no addresses.
  std::vector<GameWithAddresses> games;
  bool complete = true;
  bool any = true;
  try {
    // One read of the whole category: the database is locked once instead of once per game, and the tree
    // never mixes rows from before and after a write of the updater.
    store::TransactionScope reading(db);
    std::optional<store::AddressesOfGame> addresses;
    for (auto& game : store::SelectGamesOfCategory(db, category_)) {
      games.push_back({std::move(game), {}});
      try {
        if (!addresses) {
          addresses.emplace(db);
        }
        games.back().addresses = addresses->Select(games.back().game.id);
      } catch (const store::DatabaseError&) {
        complete = false;
        break;
      }
    }
  } catch (const store::DatabaseError&) {
    complete = false;
    any = false;  // not even the games could be read: no add entries either
  }

  // Emptied and filled while the view is detached, so that the view takes the finished tree once instead
  // of hearing of every row. The store works out a row's position from the top of its level for every
  // row it adds, so games go in last to first, each at the top, where the rows under it are added.
  view_.unset_model();
  nodes_.Clear();
  if (any) {
    for (auto game = games.rbegin(); game != games.rend(); ++game) {
      const Gtk::TreeIter game_row = nodes_.Prepend(nullptr, {game->game.id, game->game.name, game->game.hint,
                                                              game->game.category, game->game.file_name, 0});
      for (const auto& address : game->addresses) {
        nodes_.Append(&game_row, {address.id, address.name, address.hint, address.value, address.game_id, 1});
      }
      nodes_.Append(&game_row, {kAddNodeId, "添加新地址", "", "", "", 1});
    }
    nodes_.Append(nullptr, {kAddNodeId, AddGameCaption(), "", "1", "", 0});
  }
  view_.set_model(nodes_.Model());
  ExpandTopLevel(view_);
  return complete;
}

void LoadCatalogueTrees(store::Database& db, CatalogueTree& web_games, CatalogueTree& communities) {
  communities.Clear();
  if (web_games.Load(db)) {
    communities.Load(db);
  }
}

}  // namespace playdock::shell
