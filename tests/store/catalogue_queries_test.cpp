#include "store/catalogue_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "store/account_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Open(testing::MakeEmptyDatabase(dir_.Path())); }

  // The zero padding makes text order equal number order: game0999 sorts before game1000, whereas
  // an unpadded game1000 would come before game999.
  static std::string Numbered(const char* prefix, int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, i);
    return text;
  }

  testing::TempDir dir_;
  Database db_;
};

TEST_F(CatalogueTest, ACategoryWrittenAsTextByTheUpdaterIsFoundByTheInteger) {
  ReplaceServerGame(db_, {"{S1}", "社区A", "hint", "2", "file.swf"});
  const std::string shell_game = InsertGame(db_, "社区B", kCategoryCommunity);
  // A category that is no number must match no integer: this row turns up in neither of the two
  // lists below.
  ReplaceServerGame(db_, {"{S2}", "坏分类", "", "x", ""});
  ReplaceServerGame(db_, {"{S3}", "网页游戏", "", "1", ""});

  // One row got its category as the text "2" and the other as an integer constant, yet one query
  // has to return both. They come back by name, so the server's row ending in A precedes the one
  // ending in B.
  const auto community = SelectGamesOfCategory(db_, kCategoryCommunity);
  ASSERT_EQ(community.size(), 2u);
  EXPECT_EQ(community[0].id, "{S1}");
  EXPECT_EQ(community[0].category, "2");
  EXPECT_EQ(community[0].file_name, "file.swf");
  EXPECT_EQ(community[1].id, shell_game);
  EXPECT_EQ(community[1].hint, "");
  const auto web = SelectGamesOfCategory(db_, kCategoryWebGame);
  ASSERT_EQ(web.size(), 1u);
  EXPECT_EQ(web[0].id, "{S3}");
}

TEST_F(CatalogueTest, TreesShowAtMostAThousandRowsInNameOrderWhileTheDialogListHasNoLimit) {
  std::vector<int> order(1001);
  for (int i = 0; i < 1001; ++i) {
    // 577 and 1001 share no factor, so the products run through every number from 0 to 1000
    // exactly once. The sequence starts 0, 577, 153, since 1154 - 1001 = 153.
    order[static_cast<std::size_t>(i)] = (i * 577) % 1001;  // inserted out of order
  }
  std::string game_id;
  db_.StartTransaction();
  for (const int i : order) {
    const std::string id = InsertGame(db_, Numbered("game", i), kCategoryWebGame);
    // The game numbered 0 becomes the parent of all 1001 addresses inserted next.
    if (i == 0) {
      game_id = id;
    }
  }
  for (const int i : order) {
    InsertAddress(db_, game_id, Numbered("server", i), "http://127.0.0.1/");
  }
  db_.Commit();

  const auto games = SelectGamesOfCategory(db_, kCategoryWebGame);
  ASSERT_EQ(games.size(), 1000u);
  EXPECT_EQ(games.front().name, "game0000");
  // The limit has to apply after sorting. The row cut off is then the last by name, game1000, and
  // not whichever was inserted last.
  EXPECT_EQ(games.back().name, "game0999");
  const auto addresses = SelectAddressesOfGame(db_, game_id);
  ASSERT_EQ(addresses.size(), 1000u);
  EXPECT_EQ(addresses.front().name, "server0000");
  EXPECT_EQ(addresses.back().name, "server0999");
  EXPECT_EQ(SelectGameNamesOfCategory(db_, kCategoryWebGame).size(), 1001u);
}

TEST_F(CatalogueTest, EditsAndDeletesTouchOnlyTheirRows) {
  const std::string a = InsertGame(db_, "A", kCategoryWebGame);
  const std::string b = InsertGame(db_, "B", kCategoryWebGame);
  const std::string a1 = InsertAddress(db_, a, "a1", "http://a1/");
  const std::string a2 = InsertAddress(db_, a, "a2", "http://a2/");
  // Game B and its address are the bystanders: they must come through every edit and delete below
  // unchanged.
  const std::string b1 = InsertAddress(db_, b, "b1", "http://b1/");

  RenameGame(db_, a, "A2");
  UpdateAddress(db_, a1, "http://new/", "a1 new");
  EXPECT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame)[0].name, "A2");
  const auto of_a = SelectAddressesOfGame(db_, a);
  ASSERT_EQ(of_a.size(), 2u);
  EXPECT_EQ(of_a[0].name, "a1 new");
  EXPECT_EQ(of_a[0].value, "http://new/");
  EXPECT_EQ(of_a[0].game_id, a);

  DeleteAddress(db_, a2);
  EXPECT_EQ(SelectAddressesOfGame(db_, a).size(), 1u);
  // Addresses go first and the game second, as two separate calls; the combined delete is tested
  // further down.
  DeleteAddressesOfGame(db_, a);
  DeleteGame(db_, a);
  EXPECT_TRUE(SelectAddressesOfGame(db_, a).empty());
  ASSERT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame).size(), 1u);
  EXPECT_EQ(SelectAddressesOfGame(db_, b).at(0).id, b1);
}

TEST_F(CatalogueTest, ServerRowsReplaceTheirNamesakesAndAFailedInsertKeepsTheOldRow) {
  // The second pair of calls reuses the ids {G} and {U}. The id decides which row is replaced, so
  // one row with the new values remains instead of two.
  ReplaceServerGame(db_, {"{G}", "old", "", "1", ""});
  ReplaceServerAddress(db_, {"{U}", "{G}", "old server", "", "http://old/"});
  ReplaceServerGame(db_, {"{G}", "new", "h", "1", "f"});
  ReplaceServerAddress(db_, {"{U}", "{G}", "new server", "h", "http://new/"});
  ASSERT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame).size(), 1u);
  EXPECT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame)[0].name, "new");
  EXPECT_EQ(SelectAddressesOfGame(db_, "{G}").at(0).value, "http://new/");

  // Make every further insert fail, as a full disk or a lock would.
  db_.ExecutePlain(
      "CREATE TRIGGER refuse_games BEFORE INSERT ON t_gamelist BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "CREATE TRIGGER refuse_urls BEFORE INSERT ON t_gameurllist BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  // The trigger refuses the insert half of the replacement. If the old row were removed for good
  // before the insert ran, the selects below would come back empty.
  EXPECT_THROW(ReplaceServerGame(db_, {"{G}", "lost?", "", "1", ""}), DatabaseError);
  EXPECT_THROW(ReplaceServerAddress(db_, {"{U}", "{G}", "lost?", "", "http://lost/"}), DatabaseError);
  // A depth above 0 would mean that the failed call left its transaction open, and later changes
  // would then hang on a commit that nobody makes.
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame).at(0).name, "new");
  EXPECT_EQ(SelectAddressesOfGame(db_, "{G}").at(0).value, "http://new/");
}

// Deleting an address or a game takes its accounts and their captured fields along, and names the profile
// folders that no remaining account uses; a refused delete changes nothing at all.
TEST_F(CatalogueTest, DeletesTakeAccountsAndFieldsAlongAndNameOnlyUnsharedFolders) {
  const std::string game = InsertGame(db_, "G", kCategoryWebGame);
  const std::string other_game = InsertGame(db_, "H", kCategoryWebGame);
  const std::string s1 = InsertAddress(db_, game, "s1", "http://s1/");
  const std::string s2 = InsertAddress(db_, game, "s2", "http://s2/");
  const std::string h1 = InsertAddress(db_, other_game, "h1", "http://h1/");
  const auto account = [&](const std::string& address, const std::string& name) {
    const std::string id = InsertAccount(db_, address, name, "VelkorCache\\" + name);
    InsertAccountField(db_, id, "user", "secret-" + name);
    return id;
  };
  const std::string a = account(s1, "A");
  const std::string b = account(s1, "B");
  const std::string b_elsewhere = account(h1, "B");  // same name: shares B's folder
  const std::string c = account(s2, "C");
  for (const std::string& id : {a, c, b_elsewhere}) {
    SetAccountRunsInBackground(db_, id, true);
  }

  // A refusal in the middle (the captured fields cannot go) leaves everything as it was.
  db_.ExecutePlain(
      "CREATE TRIGGER refuse BEFORE DELETE ON t_userinfotable BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_THROW(DeleteAddressWithAccounts(db_, s1), DatabaseError);
  EXPECT_THROW(DeleteGameWithAddresses(db_, game), DatabaseError);
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(SelectAddressesOfGame(db_, game).size(), 2u);
  EXPECT_EQ(SelectAccountsOfAddress(db_, s1).size(), 2u);
  EXPECT_EQ(SelectAccountFields(db_, a).size(), 1u);
  db_.ExecutePlain("DROP TRIGGER refuse");

  EXPECT_EQ(DeleteAddressWithAccounts(db_, s1), std::vector<std::string>{"VelkorCache\\A"});
  EXPECT_EQ(SelectAddressesOfGame(db_, game).size(), 1u);
  EXPECT_TRUE(SelectAccountsOfAddress(db_, s1).empty());
  EXPECT_TRUE(SelectAccountFields(db_, a).empty());
  EXPECT_TRUE(SelectAccountFields(db_, b).empty());
  EXPECT_EQ(SelectAccountFields(db_, b_elsewhere).size(), 1u) << "another game's account is untouched";
  EXPECT_FALSE(AccountRunsInBackground(db_, a));
  EXPECT_TRUE(AccountRunsInBackground(db_, c));

  EXPECT_EQ(DeleteGameWithAddresses(db_, game), std::vector<std::string>{"VelkorCache\\C"});
  EXPECT_TRUE(SelectAddressesOfGame(db_, game).empty());
  EXPECT_TRUE(SelectAccountFields(db_, c).empty());
  EXPECT_FALSE(AccountRunsInBackground(db_, c));
  EXPECT_TRUE(AccountRunsInBackground(db_, b_elsewhere));
  ASSERT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame).size(), 1u);
  EXPECT_EQ(SelectAccountsOfAddress(db_, h1).size(), 1u);
}

// Both games have the same name on purpose: equal names are allowed and must not lead to equal
// ids.
TEST_F(CatalogueTest, InsertsGetTwoDifferentRecordIds) {
  const std::string first = InsertGame(db_, "A", kCategoryWebGame);
  const std::string second = InsertGame(db_, "A", kCategoryWebGame);
  EXPECT_EQ(first.size(), 38u);
  EXPECT_EQ(second.size(), 38u);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace playdock::store
