// A damaged database is never used as it is: kept aside under a dated name, and the last good copy, or
// else every row that still reads in a fresh delivered database, takes its place. Real SQLite files, each
// damaged as disks and crashes damage them.
#include "store/database_care.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include <signal.h>
#include <sys/resource.h>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/session_queries.h"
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

// The disk fills while an account or the session is being saved: the file may not grow by more than
// `room` bytes (the database and its journal alike) for as long as it lives.
class FullDisk {
 public:
  explicit FullDisk(std::uintmax_t limit) {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    const rlimit full{limit, before_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit before_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(DatabaseCareTest, AFullDiskWhileSavingLosesNothingCommittedAndSaysTheSaveFailed) {
  std::vector<AccountField> fields;
  for (int i = 0; i < 60; ++i) {
    fields.push_back({"field" + std::to_string(i), "sealed1:" + std::string(300, 'y'), ""});
  }
  Session session;
  for (int i = 0; i < 80; ++i) {
    session.tabs.push_back(
        {.url = "http://s/" + std::string(200, 'p') + std::to_string(i), .address_id = "0"});
  }
  for (const std::uintmax_t room : {0u, 4096u, 20000u}) {
    SCOPED_TRACE(room);
    std::string address;
    {
      Database db;
      db.Open(file_);
      auto first = db.Prepare("select URLID from t_usermanage limit 1");
      ASSERT_TRUE(first.Step());
      address = first.ColumnText(0);
      WriteSession(db, Session{.tabs = {{.url = "http://s/kept", .address_id = "0"}}});
    }
    const std::uintmax_t size = fs::file_size(file_);
    std::optional<std::string> saved_account;
    bool session_saved = false;
    {
      Database db;
      db.Open(file_);
      const FullDisk full(size + room);
      try {
        saved_account = SaveAccountWithFields(db, address, "newcomer", "VelkorCache\\newcomer", fields);
      } catch (const DatabaseError&) {
        // what the person is told: the save failed
      }
      try {
        WriteSession(db, session);
        session_saved = true;
      } catch (const DatabaseError&) {
      }
    }
    EXPECT_FALSE(saved_account && session_saved) << "nothing failed: the disk had room";
    EXPECT_EQ(IntegrityOf(file_), "ok");
    const auto names = AccountNames(file_);
    EXPECT_EQ(names.size(), saved_account ? 201u : 200u);
    EXPECT_EQ(names.front(), saved_account ? "newcomer" : "player1000");
    Database db;
    db.Open(file_);
    if (saved_account) {
      EXPECT_EQ(SelectAccountFields(db, *saved_account).size(), fields.size()) << "all of it or nothing";
      DeleteAccount(db, *saved_account);
    }
    const Session read = ReadSession(db);
    ASSERT_EQ(read.tabs.size(), session_saved ? session.tabs.size() : 1u);
    if (!session_saved) {
      EXPECT_EQ(read.tabs.front().url, "http://s/kept") << "the last session saved is still there";
    }
    // With room again, the same saves go through.
    std::string later;
    EXPECT_NO_THROW(later = SaveAccountWithFields(db, address, "later", "VelkorCache\\later", fields));
    EXPECT_NO_THROW(WriteSession(db, session));
    DeleteAccount(db, later);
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
