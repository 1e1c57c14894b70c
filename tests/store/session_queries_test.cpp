// The player's session as the database keeps it: whole sessions replaced at once, every field back as it
// went in, and rows written by hand or cut short left out rather than failing the start.
#include <gtest/gtest.h>

#include "store/session_queries.h"
#include "store/statements.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

class SessionQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Open(testing::MakeDeliveredDatabase(dir_.Path())); }
  void WriteRow(const std::string& name, const std::string& value) {
    db_.Prepare(sql::kWriteBaseValue).Bind(1, name).Bind(2, value).Run();
  }
  testing::TempDir dir_;
  Database db_;
};

TEST_F(SessionQueriesTest, ASessionComesBackWholeAndAShorterOneReplacesItEntirely) {
  EXPECT_EQ(ReadSession(db_), Session{}) << "a database without a session";
  Session session;
  session.tabs.push_back({"http://127.0.0.1:1/games/stellar/?zone=1&x='y'", "12", "34", "[A]星辰 \"战纪\"",
                          true, true, "pbkdf2-sha256$100000$00$11", 300000, true});
  session.tabs.push_back({"about:blank", "0", "", "", false, false, "", 0, false});
  session.tabs.push_back({"http://127.0.0.1:1/news/", "0", "", "新闻", false, false, "", 0, false});
  session.active = 1;
  WriteSession(db_, session);
  EXPECT_EQ(ReadSession(db_), session);

  Session shorter;
  shorter.tabs.push_back(session.tabs[2]);
  shorter.active = -1;
  WriteSession(db_, shorter);
  EXPECT_EQ(ReadSession(db_), shorter) << "no row of the longer session is left over";
}

// Names sort as text: the eleven-thousandth tab must still come after the ninth.
TEST_F(SessionQueriesTest, ManyTabsKeepTheirOrder) {
  Session session;
  for (int i = 0; i < 10005; ++i) {
    session.tabs.push_back(
        {"http://127.0.0.1/" + std::to_string(i), "0", "", "", false, false, "", 0, false});
  }
  session.active = 10003;
  WriteSession(db_, session);
  const Session back = ReadSession(db_);
  ASSERT_EQ(back.tabs.size(), session.tabs.size());
  EXPECT_EQ(back.tabs[9].url, "http://127.0.0.1/9");
  EXPECT_EQ(back.tabs[10004].url, "http://127.0.0.1/10004");
  EXPECT_EQ(back.active, 10003);
}

TEST_F(SessionQueriesTest, UnreadableRowsAreLeftOutAndTheActiveTabIsStillFound) {
  WriteRow("SESSIONTAB:0000", R"({"url":"http://a/","caption":"a"})");
  WriteRow("SESSIONTAB:0001", "{not json");
  WriteRow("SESSIONTAB:0002", R"({"caption":"no address"})");
  WriteRow("SESSIONTAB:0003", R"({"url":"http://d/","refresh":-5,"locked":"yes","address":""})");
  WriteRow("SESSIONACTIVE", "3");
  const Session back = ReadSession(db_);
  ASSERT_EQ(back.tabs.size(), 2u);
  EXPECT_EQ(back.tabs[0].url, "http://a/");
  EXPECT_EQ(back.tabs[1].url, "http://d/");
  EXPECT_EQ(back.tabs[1].address_id, "0") << "no address reads as none";
  EXPECT_EQ(back.tabs[1].refresh_ms, 0) << "a negative interval is no refresh";
  EXPECT_FALSE(back.tabs[1].locked) << "only true is true";
  EXPECT_EQ(back.active, 1) << "the fourth row is the second tab read";
  WriteRow("SESSIONACTIVE", "many");
  EXPECT_EQ(ReadSession(db_).active, -1);
}

// A kept row is outside input: it may have been written by hand or by a page that moved its tab on. Only web
// pages come back, at an interval a person could have typed, under ids the programs write.
TEST_F(SessionQueriesTest, RowsThatAreNoWebPageOrOutOfBoundsAreRefusedOrBroughtWithin) {
  WriteRow("SESSIONTAB:0000", R"({"url":"file:///home/player/login.html","account":"{A}","address":"{G}"})");
  WriteRow("SESSIONTAB:0001", R"json({"url":"javascript:fetch('http://127.0.0.1:9/ran')"})json");
  WriteRow("SESSIONTAB:0002",
           R"({"url":"http://game.example/","refresh":1,"address":"{G}","account":"{A}"})");
  WriteRow("SESSIONTAB:0003", R"({"url":"http://game.example/","refresh":99999999999999})");
  WriteRow("SESSIONTAB:0004", R"({"url":"about:blank","address":"x' or '1'='1","account":"{A}"})");
  WriteRow("SESSIONTAB:0005", R"({"url":"http://game.example/","address":"{G}","account":"a b"})");
  WriteRow("SESSIONTAB:0006", R"({"url":"data:text/html,hi"})");
  WriteRow("SESSIONACTIVE", "2");
  const Session back = ReadSession(db_);
  EXPECT_EQ(back.refused_urls,
            (std::vector<std::string>{"file:///home/player/login.html",
                                      "javascript:fetch('http://127.0.0.1:9/ran')", "data:text/html,hi"}));
  ASSERT_EQ(back.tabs.size(), 4u);
  EXPECT_EQ(back.active, 0) << "the third row is the first tab that comes back";
  EXPECT_EQ(back.tabs[0].refresh_ms, kShortestRefreshMs) << "a refresh every millisecond is not kept";
  EXPECT_EQ(back.tabs[0].account_id, "{A}");
  EXPECT_EQ(back.tabs[1].refresh_ms, kLongestRefreshMs);
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(back.tabs[i].address_id, "0") << i;
    EXPECT_EQ(back.tabs[i].account_id, "") << i << ": a tab of ids no program writes is anonymous";
  }
}

TEST_F(SessionQueriesTest, TheRunningMarkAndTheSettingsHaveTheirDefaults) {
  EXPECT_FALSE(ReadSessionRunning(db_)) << "a new database has seen no crash";
  EXPECT_TRUE(ReadRestoreSession(db_)) << "restoring is the default";
  EXPECT_FALSE(ReadActiveSoundOnly(db_));
  WriteSessionRunning(db_, true);
  WriteRestoreSession(db_, false);
  WriteActiveSoundOnly(db_, true);
  EXPECT_TRUE(ReadSessionRunning(db_));
  EXPECT_FALSE(ReadRestoreSession(db_));
  EXPECT_TRUE(ReadActiveSoundOnly(db_));
  WriteSessionRunning(db_, false);
  EXPECT_FALSE(ReadSessionRunning(db_));
}

}  // namespace
}  // namespace playdock::store
