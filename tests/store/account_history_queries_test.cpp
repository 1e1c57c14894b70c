#include <gtest/gtest.h>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/history_queries.h"
#include "store/settings_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = testing::MakeDeliveredDatabase(dir_.Path());
    db_.Open(file_);
  }
  testing::TempDir dir_;
  std::filesystem::path file_;
  Database db_;
};

TEST_F(StoreTest, AccountsOfAnAddressAreLimitedToAThousandAndKeepTheirFields) {
  const std::string game = InsertGame(db_, "g", kCategoryWebGame);
  const std::string address = InsertAddress(db_, game, "s", "http://s/");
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
  // One account by its id, only under its own address.
  const auto found = SelectAccountOfAddress(db_, address, accounts[1].id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->user_name, accounts[1].user_name);
  EXPECT_FALSE(SelectAccountOfAddress(db_, InsertAddress(db_, game, "t", "http://t/"), accounts[1].id));
  EXPECT_FALSE(SelectAccountOfAddress(db_, address, "{no such account}"));
  InsertAccountField(db_, account, "user", "0A1B");
  InsertAccountField(db_, account, "pwd", "FF00");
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

// "后台继续运行" is off for every account until it is set, belongs to that account alone, survives a reopen
// and goes with the account; the program's other settings are untouched.
TEST_F(StoreTest, RunningInTheBackgroundIsOffUntilSetAndGoesWithItsAccount) {
  const std::string address = InsertAddress(db_, InsertGame(db_, "g", kCategoryWebGame), "s", "http://s/");
  const std::string a = InsertAccount(db_, address, "A", "VelkorCache\\A");
  const std::string b = InsertAccount(db_, address, "B", "VelkorCache\\B");
  EXPECT_FALSE(AccountRunsInBackground(db_, a));
  SetAccountRunsInBackground(db_, a, true);
  SetAccountRunsInBackground(db_, a, true);  // twice is once
  EXPECT_TRUE(AccountRunsInBackground(db_, a));
  EXPECT_FALSE(AccountRunsInBackground(db_, b));
  // An id that looks like a pattern or a quote is an id like any other.
  EXPECT_FALSE(AccountRunsInBackground(db_, "%"));
  SetAccountRunsInBackground(db_, "x' or '1'='1", true);
  EXPECT_FALSE(AccountRunsInBackground(db_, b));

  {
    Database again;
    again.Open(file_);
    EXPECT_TRUE(AccountRunsInBackground(again, a));
  }
  SetAccountRunsInBackground(db_, a, false);
  EXPECT_FALSE(AccountRunsInBackground(db_, a));

  SetAccountRunsInBackground(db_, b, true);
  for (const auto& account : SelectAccountsOfAddress(db_, address)) {
    if (account.id == b) {
      DeleteAccountWithFields(db_, account);
    }
  }
  EXPECT_FALSE(AccountRunsInBackground(db_, b));
  auto left = db_.Prepare("select count(*) from t_base where basename like 'BACKGROUNDRUN:%'");
  ASSERT_TRUE(left.Step());
  EXPECT_EQ(left.ColumnText(0), "1") << "only the odd id's row is left";
  EXPECT_EQ(ReadCloseType(db_), "-1");
}

// Every setting an account has (its origin, "自动登录", its login's steps, its route, "后台继续运行") goes
// with it, whether the account is deleted alone, with its address or with its game; another account's
// settings stay.
TEST_F(StoreTest, EverySettingOfAnAccountGoesWithItsAccountAddressOrGame) {
  const std::string game = InsertGame(db_, "g", kCategoryWebGame);
  const std::string other_game = InsertGame(db_, "h", kCategoryWebGame);
  const std::string address = InsertAddress(db_, game, "s", "http://s/");
  const std::string kept_address = InsertAddress(db_, other_game, "t", "http://t/");
  const auto configured = [&](const std::string& at, const std::string& name) {
    const std::string id = InsertAccount(db_, at, name, "VelkorCache\\" + name);
    SetAccountOriginText(db_, id, "https://s.example");
    SetAccountLogsInByItself(db_, id, true);
    SetAccountLoginStepsText(db_, id, "1,1");
    SetAccountProxyText(db_, id, R"({"kind":"http"})");
    SetAccountRunsInBackground(db_, id, true);
    return id;
  };
  const auto settings_of = [&](const std::string& id) {
    auto count = db_.Prepare("select count(*) from t_base where substr(basename, -length(?)) = ?");
    count.Bind(1, id).Bind(2, id);
    count.Step();
    return count.ColumnText(0);
  };
  const std::string alone = configured(address, "alone");
  const std::string with_address = configured(address, "with_address");
  const std::string with_game = configured(InsertAddress(db_, game, "u", "http://u/"), "with_game");
  const std::string kept = configured(kept_address, "kept");
  EXPECT_EQ(settings_of(alone), "5");
  EXPECT_EQ(AccountOriginText(db_, alone), "https://s.example");
  EXPECT_TRUE(AccountLogsInByItself(db_, alone));
  EXPECT_EQ(AccountLoginStepsText(db_, alone), "1,1");

  DeleteAccountWithFields(db_, *SelectAccountOfAddress(db_, address, alone));
  EXPECT_EQ(settings_of(alone), "0");
  EXPECT_EQ(settings_of(with_address), "5");
  DeleteAddressWithAccounts(db_, address);
  EXPECT_EQ(settings_of(with_address), "0");
  DeleteGameWithAddresses(db_, game);
  EXPECT_EQ(settings_of(with_game), "0");
  EXPECT_EQ(settings_of(kept), "5");
}

// A login in steps: each further page's fields go after the others, and the steps count them.
TEST_F(StoreTest, ALoginStepAddsItsFieldsAfterTheOthersAndCountsThem) {
  const std::string address = InsertAddress(db_, InsertGame(db_, "g", kCategoryWebGame), "s", "http://s/");
  const std::string id =
      SaveAccountWithFields(db_, address, "tom", "VelkorCache\\tom", {{"user", "tom", {}}});
  AddAccountLoginStep(db_, id, {{"pwd", "p", {}}, {"otp", "1", {}}});
  AddAccountLoginStep(db_, id, {{"pin", "2", {}}});
  EXPECT_EQ(AccountLoginStepsText(db_, id), "1,2,1");
  std::vector<std::string> names;
  for (const auto& field : SelectAccountFields(db_, id)) {
    names.push_back(field.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"user", "pwd", "otp", "pin"}));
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
