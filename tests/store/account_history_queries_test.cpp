/*
 * Exercises the account, history and settings queries on a database prepared afresh for each test.
 * Rows are put in through the insert helpers and read back through the selects, so that limits,
 * grouping and deletes show in what the queries return. The history part passes its own day number
 * as today, which makes the result independent of the clock.
 */
#include <gtest/gtest.h>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/history_queries.h"
#include "store/settings_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

// Members are destroyed in reverse order, so the connection in db_ goes before dir_, the folder
// its file lies in.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Open(testing::MakeDeliveredDatabase(dir_.Path())); }
  testing::TempDir dir_;
  Database db_;
};

TEST_F(StoreTest, AccountsOfAnAddressAreLimitedToAThousandAndKeepTheirFields) {
  const std::string game = InsertGame(db_, "g", kCategoryWebGame);
  const std::string address = InsertAddress(db_, game, "s", "http://s/");
  // One transaction around the loop spares a commit for each of the 1001 rows.
  db_.StartTransaction();
  for (int i = 0; i < 1001; ++i) {
    InsertAccount(db_, address, "user" + std::to_string(i), "VelkorCache\\user" + std::to_string(i));
  }
  db_.Commit();
  const auto accounts = SelectAccountsOfAddress(db_, address);
  ASSERT_EQ(accounts.size(), 1000u);
  EXPECT_EQ(accounts[0].url_id, address);
  EXPECT_EQ(accounts[0].password, "");
  EXPECT_EQ(accounts[0].cache_path, "VelkorCache\\" + accounts[0].user_name);

  const std::string account = accounts[0].id;
  InsertAccountField(db_, account, "user", "0A1B");
  InsertAccountField(db_, account, "pwd", "FF00");
  // A field of a second account, to prove that both the select and the delete below go by account
  // id.
  InsertAccountField(db_, accounts[1].id, "user", "1234");
  const auto fields = SelectAccountFields(db_, account);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name, "user");
  EXPECT_EQ(fields[1].value, "FF00");

  DeleteAccountFields(db_, account);
  DeleteAccount(db_, account);
  EXPECT_TRUE(SelectAccountFields(db_, account).empty());
  EXPECT_EQ(SelectAccountFields(db_, accounts[1].id).size(), 1u);
  EXPECT_EQ(SelectAccountsOfAddress(db_, address).size(), 1000u);  // the 1001st comes into view

  DeleteAccountsOfAddress(db_, address);
  EXPECT_TRUE(SelectAccountsOfAddress(db_, address).empty());
}

TEST_F(StoreTest, HistoryIsGroupedByDaysAgoAndHidesEntriesWhoseAddressIsGone) {
  const std::string game = InsertGame(db_, "g", kCategoryWebGame);
  // Rows store the day itself, not an age: an entry made 3 days ago gets 46372 - 3 = 46369, and
  // the queries work out the distance from the day they are given.
  const std::int32_t today = 46372;
  struct Entry {
    int days_ago;
    std::string address;
  };
  std::vector<Entry> entries;
  for (const int days_ago : {0, 1, 2, 3, 7, 8}) {
    const std::string address = InsertAddress(db_, game, "s" + std::to_string(days_ago), "http://s/");
    InsertHistory(db_, "entry " + std::to_string(days_ago), address, today - days_ago);
    entries.push_back({days_ago, address});
  }

  for (const auto& entry : entries) {
    const auto rows = SelectHistoryOfDay(db_, today, entry.days_ago);
    ASSERT_EQ(rows.size(), 1u) << entry.days_ago;
    EXPECT_EQ(rows[0].address_id, entry.address);
    EXPECT_EQ(rows[0].game_id, game);
    EXPECT_EQ(rows[0].value, "entry " + std::to_string(entry.days_ago));
    EXPECT_EQ(rows[0].url_value, "http://s/");
  }
  // The next day, today's entry moves to "yesterday".
  EXPECT_EQ(SelectHistoryOfDay(db_, today + 1, 1).at(0).value, "entry 0");

  // The list of earlier days starts after the three days that have their own group and ends at a
  // week: 3 and 7 are in, while 2 and 8 are out.
  std::vector<std::string> earlier;
  for (const auto& row : SelectHistoryOfEarlierDays(db_, today)) {
    earlier.push_back(row.value);
  }
  // Sorted here because the test makes no claim about the order of the rows.
  std::sort(earlier.begin(), earlier.end());
  EXPECT_EQ(earlier, (std::vector<std::string>{"entry 3", "entry 7"}));

  DeleteAddress(db_, entries[0].address);
  EXPECT_TRUE(SelectHistoryOfDay(db_, today, 0).empty());
  auto count = db_.Prepare("select count(*) from t_history");
  count.Step();
  EXPECT_EQ(count.ColumnText(0), "6") << "the row stays in the table, only the view hides it";

  DeleteHistoryOfAddress(db_, entries[1].address);
  EXPECT_TRUE(SelectHistoryOfDay(db_, today, 1).empty());
  ClearHistory(db_);
  EXPECT_TRUE(SelectHistoryOfEarlierDays(db_, today).empty());
}

TEST_F(StoreTest, CloseTypeReadsTheDeliveredRowAndEmptyTextWhenTheRowIsMissing) {
  EXPECT_EQ(ReadCloseType(db_), "-1");
  WriteCloseType(db_, "1");
  EXPECT_EQ(ReadCloseType(db_), "1");
  db_.ExecutePlain("delete from t_base");
  EXPECT_EQ(ReadCloseType(db_), "");
  WriteCloseType(db_, "0");  // never inserts the row
  EXPECT_EQ(ReadCloseType(db_), "");
}

}  // namespace
}  // namespace playdock::store
