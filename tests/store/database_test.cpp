#include "store/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

using testing::TempDir;

int CountGames(Database& db) {
  auto statement = db.Prepare("select count(*) from t_gamelist");
  statement.Step();
  return std::stoi(statement.ColumnText(0));
}

// The id is the only value that varies, so adding the same id twice is a simple way to provoke an
// error.
void AddGame(Database& db, const char* id) {
  db.Prepare("insert into t_gamelist (ID, GAMENAME, GAMETYPE) values (?, 'g', 1)")
      .Bind(1, std::string_view(id))
      .Run();
}

TEST(Database, OpeningNeverCreatesAFileAndRefusesWhatIsNotADatabase) {
  TempDir dir;
  Database missing;
  EXPECT_THROW(missing.Open(dir / "MultOpenApp.dat"), DatabaseError);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(dir / "MultOpenApp.dat"));

  // The file exists and can be read, so the refusal has to come from its content.
  testing::WriteFile(dir / "garbage.dat", std::string(4096, 'x'));
  Database garbage;
  EXPECT_THROW(garbage.Open(dir / "garbage.dat"), DatabaseError);
  EXPECT_FALSE(garbage.IsOpen());
  // A closed connection fails every statement instead of crashing.
  EXPECT_THROW(garbage.Prepare("select 1"), DatabaseError);
  EXPECT_THROW(garbage.StartTransaction(), DatabaseError);
}

// The shell and the updater have the file open at once: one meeting the other's write waits for it.
TEST(Database, AConnectionThatMeetsAnotherOnesWriteWaitsForItInsteadOfFailing) {
  TempDir dir;
  const auto file = testing::MakeEmptyDatabase(dir.Path());
  Database writer;
  writer.Open(file);
  writer.ExecutePlain("begin exclusive");
  AddGame(writer, "{A}");
  std::thread finish([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer.ExecutePlain("commit");
  });
  Database reader;
  EXPECT_NO_THROW(reader.Open(file));
  EXPECT_NO_THROW(AddGame(reader, "{B}"));
  finish.join();
  EXPECT_EQ(CountGames(reader), 2);
}

TEST(Database, ARelativeNameIsLookedUpInTheCurrentDirectory) {
  TempDir dir;
  testing::MakeEmptyDatabase(dir.Path());
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  Database db;
  EXPECT_NO_THROW(db.Open("MultOpenApp.dat"));
  // Restored before the count, which shows that the open connection no longer depends on the
  // current directory.
  std::filesystem::current_path(previous);
  EXPECT_EQ(CountGames(db), 0);
}

TEST(Database, OnlyTheOutermostCommitEndsANestedTransaction) {
  TempDir dir;
  const auto file = testing::MakeEmptyDatabase(dir.Path());
  Database db;
  db.Open(file);
  Database observer;
  observer.Open(file);

  db.Commit();  // nothing open: nothing happens
  db.Rollback();
  EXPECT_EQ(db.TransactionDepth(), 0);

  db.StartTransaction();
  db.StartTransaction();
  AddGame(db, "a");
  db.Commit();
  EXPECT_EQ(db.TransactionDepth(), 1);
  EXPECT_EQ(CountGames(observer), 0) << "the inner commit must not end the transaction";
  db.Commit();
  EXPECT_EQ(CountGames(observer), 1);

  // An inner rollback does not end it either; the outer rollback discards everything.
  db.StartTransaction();
  AddGame(db, "b");
  db.StartTransaction();
  db.Rollback();
  // The connection sees its own uncommitted row, so "a" and "b" make 2. After the outer rollback
  // only "a" is left.
  EXPECT_EQ(CountGames(db), 2);
  db.Rollback();
  EXPECT_EQ(CountGames(db), 1);

  db.StartTransaction();
  db.StartTransaction();
  db.StartTransaction();
  AddGame(db, "c");
  // Ends all three levels in one call, where Rollback would step back by one.
  db.RollbackAll();
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(CountGames(observer), 1);
}

TEST(Database, AScopeThatIsLeftByAnErrorRollsBack) {
  TempDir dir;
  const auto file = testing::MakeEmptyDatabase(dir.Path());
  Database db;
  db.Open(file);
  try {
    TransactionScope transaction(db);
    AddGame(db, "a");
    // The throw skips the commit, and the scope's destructor rolls back. The first insert had
    // succeeded, yet it is discarded too, so the count is 0.
    AddGame(db, "a");  // duplicate id
    transaction.Commit();
  } catch (const DatabaseError&) {
  }
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(CountGames(db), 0);
}

TEST(Database, AFailedCommitLeavesTheTransactionOpenForItsRollback) {
  TempDir dir;
  const auto file = testing::MakeEmptyDatabase(dir.Path());
  Database db;
  db.Open(file);
  Database reader;
  reader.Open(file);

  db.StartTransaction();
  AddGame(db, "a");
  // The other program reading keeps a shared lock; no busy timeout, so the commit fails at once.
  reader.StartTransaction();
  CountGames(reader);
  EXPECT_THROW(db.Commit(), DatabaseError);
  // The depth must stay at 1 after the failed commit; at 0, the rollback below would do nothing
  // and the insert would stay pending.
  EXPECT_EQ(db.TransactionDepth(), 1);
  reader.Rollback();
  db.Rollback();
  EXPECT_EQ(CountGames(reader), 0);
}

TEST(Database, NullColumnsReadAsEmptyTextAndEmptyTextIsNotNull) {
  TempDir dir;
  const auto file = testing::MakeEmptyDatabase(dir.Path());
  Database db;
  db.Open(file);
  db.Prepare("insert into t_gamelist (ID, GAMENAME, GAMEHINT) values ('x', ?, NULL)")
      .Bind(1, std::string_view{})
      .Run();
  // The first column tells an empty text from a null, which ColumnText alone cannot. A default
  // string_view has a null data pointer, and SQLite would store NULL if that were bound as it is.
  auto statement = db.Prepare("select GAMENAME is null, GAMENAME, GAMEHINT from t_gamelist");
  ASSERT_TRUE(statement.Step());
  EXPECT_EQ(statement.ColumnText(0), "0");
  EXPECT_EQ(statement.ColumnText(1), "");
  EXPECT_EQ(statement.ColumnText(2), "");
}

}  // namespace
}  // namespace playdock::store
