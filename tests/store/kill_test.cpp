// The database file under a kill: a process that writes as the shell or the updater does is killed at
// random moments, 50 times each, and after every kill the file opens, passes SQLite's integrity check and
// holds each operation whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/processes.h"
#include "store/catalogue_queries.h"
#include "store/database.h"
#include "tests/store/kill_probe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each kill starts a new probe on the same database file, so damage left by an early kill would
// still be there for the later checks.
constexpr int kKills = 50;

// First column of the first row as text, or an empty string when there is no row. An empty string
// equals neither "ok" nor "0", so a check on a missing row fails.
std::string One(Database& db, std::string_view sql) {
  Statement statement = db.Prepare(sql);
  return statement.Step() ? statement.ColumnText(0) : std::string{};
}

// The rules that hold whenever no operation is half done.
void ExpectWhole(const fs::path& file, const std::string& mode, int kill) {
  Database db;
  ASSERT_NO_THROW(db.Open(file)) << "kill " << kill;
  // SQLite answers with the single row "ok" for a sound file, and otherwise with rows that
  // describe the damage, the first of which shows up in the failure message.
  ASSERT_EQ(One(db, "PRAGMA integrity_check"), "ok") << "kill " << kill;
  if (mode == "shell") {
    // Counts the accounts whose number of fields differs from kProbeFields: one saved with 3 of
    // its 5 fields would make this "1".
    EXPECT_EQ(One(db,
                  "SELECT count(*) FROM t_usermanage u WHERE (SELECT count(*) FROM t_userinfotable f "
                  "WHERE f.GAMEURLID = u.ID) <> " +
                      std::to_string(testing::kProbeFields)),
              "0")
        << "an account saved without all its fields, kill " << kill;
    // The opposite direction of the query above, which starts from accounts and so cannot see
    // fields whose account is gone.
    EXPECT_EQ(One(db,
                  "SELECT count(*) FROM t_userinfotable f WHERE NOT EXISTS "
                  "(SELECT 1 FROM t_usermanage u WHERE u.ID = f.GAMEURLID)"),
              "0")
        << "fields of a deleted account, kill " << kill;
    EXPECT_EQ(One(db,
                  "SELECT count(*) FROM t_usermanage u WHERE NOT EXISTS "
                  "(SELECT 1 FROM t_gameurllist a WHERE a.ID = u.URLID)"),
              "0")
        << "an account of a deleted address, kill " << kill;
    // Limited to the names the probe gives, so that other rows in the table do not count.
    EXPECT_EQ(One(db,
                  "SELECT count(*) FROM t_gameurllist a WHERE a.URLNAME LIKE 'kill-address-%' AND NOT "
                  "EXISTS (SELECT 1 FROM t_gamelist g WHERE g.ID = a.GAMEID)"),
              "0")
        << "an address of a deleted game, kill " << kill;
  } else {
    // The updater writes the same 20 ids in every round, so the count stays at 20 unless a kill
    // falls between the removal of an old row and the arrival of its new one, which would leave
    // 19.
    EXPECT_EQ(One(db, "SELECT count(*) FROM t_gamelist WHERE ID LIKE 'server-game-%'"),
              std::to_string(testing::kServerRows))
        << "a replaced game went missing, kill " << kill;
    EXPECT_EQ(One(db, "SELECT count(*) FROM t_gameurllist WHERE ID LIKE 'server-address-%'"),
              std::to_string(testing::kServerRows))
        << "a replaced address went missing, kill " << kill;
  }
}

TEST(DatabaseUnderKill, EveryKillLeavesAFileThatOpensAndHoldsEachOperationWholeOrNotAtAll) {
  for (const std::string mode : {"shell", "updater"}) {
    SCOPED_TRACE(mode);
    testing::TempDir folder;
    const fs::path file = testing::MakeEmptyDatabase(folder.Path());
    if (mode == "updater") {
      // The rows the updater replaces are there before it runs, as after an earlier update.
      Database db;
      db.Open(file);
      for (int row = 1; row <= testing::kServerRows; ++row) {
        const std::string id = std::to_string(row);
        ReplaceServerGame(db, {"server-game-" + id, "服务器游戏 " + id, "", "1", ""});
        ReplaceServerAddress(db,
                             {"server-address-" + id, "server-game-" + id, "一区", "", "http://127.0.0.1/"});
      }
    }
    // A new seed for each mode; the trace prints it with any failure, so the same delays can be
    // drawn again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_ms(0, 80);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path ready = folder / "ready";
    // The loop variable hides the signal function of the same name, hence the "::" in the call
    // below.
    for (int kill = 0; kill < kKills; ++kill) {
      // A file left by the previous run would end the wait at once, and the kill could land before
      // this probe has written anything.
      fs::remove(ready);
      auto probe = platform::ChildProcess::Spawn({.argv = {KILL_PROBE, file.string(), mode, ready.string()}});
      const auto limit = std::chrono::steady_clock::now() + 20s;
      // Also stops when the probe has ended by itself, so a probe that fails at the start does not
      // cost the whole 20 seconds.
      while (!fs::exists(ready) && !probe.TryWait() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(2ms);
      }
      ASSERT_TRUE(fs::exists(ready)) << "the probe did not write, kill " << kill;
      std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
      ::kill(probe.Pid(), SIGKILL);
      // 128 + 9 = 137 stands for death by SIGKILL. Waiting here also makes sure that the process
      // is gone before the file is opened for checking.
      ASSERT_EQ(probe.Wait(), 128 + SIGKILL) << "the probe ended before the kill";
      // An ASSERT inside ExpectWhole only leaves that function; this wrapper ends the test as
      // well.
      ASSERT_NO_FATAL_FAILURE(ExpectWhole(file, mode, kill));
    }
    if (mode == "shell") {
      Database db;
      db.Open(file);
      // The ready file appears only after a full first round, which includes one history row, so
      // 50 runs must have left at least 50 rows.
      EXPECT_GE(std::stoi(One(db, "SELECT count(*) FROM t_history")), kKills) << "every run wrote a round";
    }
  }
}

}  // namespace
}  // namespace playdock::store
