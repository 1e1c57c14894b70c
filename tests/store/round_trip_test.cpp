// Names and values that users type (quotes, "%", newlines, non-ASCII text, SQL look-alikes) must come
// back from every statement exactly as they went in, and never change what a statement does.
#include <gtest/gtest.h>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/history_queries.h"
#include "store/settings_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

// The text with a NUL needs its length given (3 + 1 + 6 = 10), or the string would end at "nul".
// The SQL look-alikes would close a quoted literal if a statement were put together by pasting,
// and the "%" text would change if it were used as a format.
const std::string kHostile[] = {
    "O'Brien",
    "say \"hi\"",
    "100% %s %d %S %D",
    "line one\nline two\r\nthree",
    "网页游戏 – ünïcødé 🎮",
    "x'); delete from t_gamelist; --",
    "' or '1'='1",
    std::string("nul\0inside", 10),
    "",
    "\\\\server\\share\\",
};

// GoogleTest builds a new fixture for each text, so every text starts from its own freshly made
// database.
class RoundTripTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { db_.Open(testing::MakeDeliveredDatabase(dir_.Path())); }
  // Declared before the database, so it is destroyed after it: the folder outlives the open file.
  testing::TempDir dir_;
  Database db_;
};

TEST_P(RoundTripTest, EveryStatementKeepsTheTextUnchanged) {
  const std::string& text = GetParam();
  // The delivered catalogue may already hold games of this category, so the checks compare with
  // this count rather than with fixed numbers.
  const std::size_t games_before = SelectGamesOfCategory(db_, kCategoryWebGame).size();

  const std::string game = InsertGame(db_, text, kCategoryWebGame);
  const std::string address = InsertAddress(db_, game, text, text);
  auto games = SelectGamesOfCategory(db_, kCategoryWebGame);
  ASSERT_EQ(games.size(), games_before + 1);
  EXPECT_EQ(std::count_if(games.begin(), games.end(),
                          [&](const auto& g) { return g.id == game && g.name == text; }),
            1);
  auto addresses = SelectAddressesOfGame(db_, game);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].name, text);
  EXPECT_EQ(addresses[0].value, text);

  // The different endings reveal value and name being swapped: UpdateAddress takes the value
  // first, then the name.
  RenameGame(db_, game, text + "2");
  UpdateAddress(db_, address, text + "v", text + "n");
  // Exactly one match also shows that the rename did not reach other games, as it would if the
  // text had widened the condition.
  const auto names = SelectGameNamesOfCategory(db_, kCategoryWebGame);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [&](const auto& g) { return g.name == text + "2"; }),
            1);
  addresses = SelectAddressesOfGame(db_, game);
  EXPECT_EQ(addresses.at(0).value, text + "v");
  EXPECT_EQ(addresses.at(0).name, text + "n");

  const std::string account = InsertAccount(db_, address, text, "VelkorCache\\" + text);
  InsertAccountField(db_, account, text, text);
  const auto accounts = SelectAccountsOfAddress(db_, address);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].user_name, text);
  EXPECT_EQ(accounts[0].cache_path, "VelkorCache\\" + text);
  const auto fields = SelectAccountFields(db_, account);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, text);
  EXPECT_EQ(fields[0].value, text);

  // No other history is written for day 100 here, so the one row returned must be this one.
  InsertHistory(db_, text, address, 100);
  const auto history = SelectHistoryOfDay(db_, 100, 0);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].value, text);

  WriteCloseType(db_, text);
  EXPECT_EQ(ReadCloseType(db_), text);

  // Here the text is part of the ids too, so it also passes through the lookups by id below. The
  // "2" places the game in the community category, which keeps it out of the web game count at the
  // end.
  ReplaceServerGame(db_, {text + "id", text, text, "2", text});
  ReplaceServerAddress(db_, {text + "uid", text + "id", text, text, text});
  const auto community = SelectGamesOfCategory(db_, kCategoryCommunity);
  EXPECT_EQ(std::count_if(community.begin(), community.end(),
                          [&](const auto& g) { return g.id == text + "id" && g.file_name == text; }),
            1);
  // at(0) throws when the address is not found, which fails the test instead of reading past the
  // end.
  EXPECT_EQ(SelectAddressesOfGame(db_, text + "id").at(0).hint, text);

  // The inserted web game is not deleted, so the final count is still one above the count at the
  // start.
  DeleteAccountFields(db_, account);
  DeleteAccount(db_, account);
  EXPECT_TRUE(SelectAccountsOfAddress(db_, address).empty());
  // The delivered catalogue is still all there.
  EXPECT_EQ(SelectGamesOfCategory(db_, kCategoryWebGame).size(), games_before + 1);
}

// One test for each text, so a failure names the text's index and the others still run.
INSTANTIATE_TEST_SUITE_P(HostileTexts, RoundTripTest, ::testing::ValuesIn(kHostile));

}  // namespace
}  // namespace playdock::store
