// A damaged database is never used as it is: kept aside under a dated name, and the last good copy, or
// else every row that still reads in a fresh delivered database, takes its place. Real SQLite files, each
// damaged as disks and crashes damage them.
#include "store/database_care.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/settings_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

using Clock = DatabaseBackups::Clock;
namespace fs = std::filesystem;

Clock::time_point Day(int day, int hour = 12) {
  std::tm when{};
  when.tm_year = 2027 - 1900;
  when.tm_mon = 0;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&when));
}

std::vector<std::string> AccountNames(const fs::path& file) {
  Database db;
  db.Open(file);
  std::vector<std::string> names;
  auto rows = db.Prepare("select USERNAME from t_usermanage order by USERNAME");
  while (rows.Step()) {
    names.push_back(rows.ColumnText(0));
  }
  return names;
}

std::string IntegrityOf(const fs::path& file) {
  Database db;
  db.Open(file);
  auto check = db.Prepare("PRAGMA integrity_check");
  return check.Step() ? check.ColumnText(0) : "(nothing)";
}

class DatabaseCareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = testing::MakeDeliveredDatabase(dir_.Path());
    Database db;
    db.Open(file_);
    const std::string address = InsertAddress(db, InsertGame(db, "g", kCategoryWebGame), "s", "http://s/");
    // Enough rows that the accounts fill pages of their own, as a player's do.
    for (int i = 0; i < 200; ++i) {
      const std::string name = "player" + std::to_string(1000 + i);
      const std::string id = InsertAccount(db, address, name, "VelkorCache\\\\" + name);
      InsertAccountField(db, id, "pwd", "sealed1:" + std::string(200, 'x'));
    }
  }
  DatabaseBackups Backups() const { return DatabaseBackups(BackupFolderOf(file_)); }
  void BackUp(Clock::time_point when) {
    Database db;
    db.Open(file_);
    ASSERT_TRUE(Backups().BackUpOncePerDay(db, when));
  }

  testing::TempDir dir_;
  fs::path file_;
};

TEST_F(DatabaseCareTest, BackupsAreMadeOnceADayAreWholeDatabasesAndTheOldestGo) {
  Database db;
  db.Open(file_);
  EXPECT_TRUE(Backups().BackUpOncePerDay(db, Day(1, 9)));
  EXPECT_FALSE(Backups().BackUpOncePerDay(db, Day(1, 22))) << "once a day";
  for (int day = 2; day <= 7; ++day) {
    EXPECT_TRUE(Backups().BackUpOncePerDay(db, Day(day)));
  }
  const auto kept = Backups().Newest();
  ASSERT_EQ(kept.size(), 5u) << "a few are kept";
  EXPECT_EQ(kept.front().filename().string().substr(0, 20), "MultOpenApp-20270107");
  EXPECT_EQ(kept.back().filename().string().substr(0, 20), "MultOpenApp-20270103");
  for (const auto& backup : kept) {
    EXPECT_TRUE(IsSoundDatabase(backup)) << backup;
    EXPECT_EQ((fs::status(backup).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(AccountNames(kept.front()).size(), 200u);
}

// Each way a database file is found damaged, with a backup and without one: every row ends with the
// person's accounts back (all from the backup; what still reads without one) in a sound file, and the
// damaged one kept aside.
TEST_F(DatabaseCareTest, ADamagedDatabaseIsKeptAsideAndTheLastGoodCopyOrWhatStillReadsTakesItsPlace) {
  const std::uintmax_t size = fs::file_size(file_);
  const struct {
    const char* damage;
    std::function<void(const fs::path&)> harm;
    bool some_rows_read;  // without a backup, some accounts can still be carried over
  } rows[] = {
      {"cut short", [&](const fs::path& f) { fs::resize_file(f, size / 2); }, false},
      {"random bytes in its pages",
       [&](const fs::path& f) {
         std::fstream out(f, std::ios::in | std::ios::out | std::ios::binary);
         out.seekp(static_cast<std::streamoff>(size / 3));
         for (std::uintmax_t i = 0; i < size / 4; ++i) {
           out.put(static_cast<char>((i * 7919) & 0xFF));
         }
       },
       false},
      {"no bytes at all", [&](const fs::path& f) { fs::resize_file(f, 0); }, false},
      {"a table missing",
       [&](const fs::path& f) {
         Database db;
         db.Open(f);
         db.ExecutePlain("drop view v_history; drop table t_history");
       },
       true},
  };
  const fs::path good = dir_.Path() / "good.dat";
  fs::copy_file(file_, good);
  for (const bool with_backup : {true, false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.damage) + (with_backup ? ", with a backup" : ", without one"));
      fs::remove_all(BackupFolderOf(file_));
      fs::copy_file(good, file_, fs::copy_options::overwrite_existing);
      if (with_backup) {
        BackUp(Day(1));
      }
      row.harm(file_);
      std::string why;
      ASSERT_FALSE(IsSoundDatabase(file_, &why));
      EXPECT_FALSE(why.empty());

      const DatabaseRecovery recovery = RecoverDatabase(file_, Backups(), Day(2));
      EXPECT_TRUE(fs::exists(recovery.kept_aside)) << "the damaged file is kept";
      EXPECT_NE(recovery.kept_aside.filename().string().find(".damaged-20270102-"), std::string::npos);
      ASSERT_TRUE(IsSoundDatabase(file_));
      EXPECT_EQ(IntegrityOf(file_), "ok");
      const auto message = RecoveryMessage(recovery);
      ASSERT_TRUE(message.has_value());
      EXPECT_NE(message->find(recovery.kept_aside.filename().string()), std::string::npos) << *message;
      if (with_backup) {
        EXPECT_EQ(recovery.outcome, DatabaseRecovery::Outcome::kFromBackup);
        EXPECT_EQ(AccountNames(file_).size(), 200u);
        EXPECT_NE(message->find("2027-01-01 12:00 的备份"), std::string::npos) << *message;
      } else {
        EXPECT_EQ(recovery.outcome, DatabaseRecovery::Outcome::kRescued);
        EXPECT_EQ(AccountNames(file_).size(), recovery.rescued_accounts);
        if (row.some_rows_read) {
          EXPECT_EQ(recovery.rescued_accounts, 200u);
        }
        Database db;
        db.Open(file_);
        EXPECT_EQ(ReadCloseType(db), "-1") << "the delivered rows are there";
      }
      fs::remove(recovery.kept_aside);
    }
  }
}

TEST_F(DatabaseCareTest, ASoundOrMissingDatabaseIsLeftAlone) {
  EXPECT_EQ(RecoverDatabase(file_, Backups(), Day(2)).outcome, DatabaseRecovery::Outcome::kSound);
  EXPECT_FALSE(RecoveryMessage(RecoverDatabase(file_, Backups(), Day(2))).has_value());
  EXPECT_EQ(RecoverDatabase(dir_.Path() / "none.dat", Backups(), Day(2)).outcome,
            DatabaseRecovery::Outcome::kMissing);
  EXPECT_FALSE(fs::exists(dir_.Path() / "none.dat"));
}

}  // namespace
}  // namespace playdock::store
