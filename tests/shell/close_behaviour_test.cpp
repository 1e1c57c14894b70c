// The close button and the close setting on a real database: what is asked, what is stored, what the
// window is told to do, and what happens when the setting cannot be stored.
#include "shell/window/close_behaviour.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/prompts.h"
#include "shell/kit/answering_dialogs.h"
#include "store/session_queries.h"
#include "store/settings_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::shell {
namespace {

// Calls the handlers of the close button and the settings entry on a real database, with dialogs
// and message boxes answered by script. A test typically stores a close type, queues an answer,
// calls the handler and then compares the returned action, the dialog request and the value left
// in the database. The stored value steers the button: -1 asks, 0 goes to the tray, 1 exits, and
// other values do nothing. The scripted objects are registered through global pointers, so they
// are in place before a handler runs and withdrawn while they still exist.
class CloseBehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Open(testing::MakeDeliveredDatabase(dir_.Path()));
    platform::SetPrompter(&prompter_);
    SetShellDialogs(&dialogs_);
  }
  void TearDown() override {
    SetShellDialogs(nullptr);
    platform::SetPrompter(nullptr);
  }

  void Store(const std::string& value) { store::WriteCloseType(db_, value); }
  std::string Stored() { return store::ReadCloseType(db_); }

  testing::TempDir dir_;
  store::Database db_;
  platform::ScriptedPrompter prompter_;
  ScriptedShellDialogs dialogs_;
  // Built from db_, so it has to be declared after it. SetUp() opens that database only later,
  // when this object already exists.
  CloseBehaviour close_{db_};
};

TEST_F(CloseBehaviourTest, TheCloseButtonAsksOnlyWhenToldAndStoresOnlyARememberedChoice) {
  struct Case {
    const char* name;
    std::string stored;
    std::optional<shell::CloseTypeAnswer> answer;  // nothing: no question expected
    CloseAction action;
    std::string stored_after;
  };
  // An answer lists whether it was accepted, the choice and whether to remember it. {true, 0,
  // true} therefore returns kTray and stores "0", while the same flags with acceptance false
  // change nothing.
  const std::vector<Case> cases{
      {"exit chosen, not remembered", "-1", shell::CloseTypeAnswer{true, 1, false}, CloseAction::kExit, "-1"},
      {"tray chosen and remembered", "-1", shell::CloseTypeAnswer{true, 0, true}, CloseAction::kTray, "0"},
      {"exit chosen and remembered", "-1", shell::CloseTypeAnswer{true, 1, true}, CloseAction::kExit, "1"},
      {"question cancelled", "-1", shell::CloseTypeAnswer{false, 1, true}, CloseAction::kNothing, "-1"},
      {"tray remembered", "0", std::nullopt, CloseAction::kTray, "0"},
      {"exit remembered", "1", std::nullopt, CloseAction::kExit, "1"},
      {"not a number", "abc", std::nullopt, CloseAction::kNothing, "abc"},
      {"out of range", "7", std::nullopt, CloseAction::kNothing, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.stored);
    // Resets the queue and the recorded requests, so each case counts from zero. Assigning in
    // place keeps the object at the address that was registered.
    dialogs_ = ScriptedShellDialogs();
    if (c.answer) {
      dialogs_.QueueCloseType(*c.answer);
    }
    EXPECT_EQ(close_.btnCloseClick(), c.action);
    // Stops the test on a wrong count, because front() on an empty list is undefined.
    ASSERT_EQ(dialogs_.CloseTypeRequests().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      const auto& asked = dialogs_.CloseTypeRequests().front();
      EXPECT_EQ(asked.caption, "Velkor游戏盒-网页游戏专用多开浏览器");
      EXPECT_EQ(asked.choice, 0);
      EXPECT_FALSE(asked.save);
    }
    EXPECT_EQ(Stored(), c.stored_after);
  }
}

TEST_F(CloseBehaviourTest, WithoutTheSettingRowTheCloseButtonDoesNothingAndNothingIsInserted) {
  db_.ExecutePlain("delete from t_base where basename='CLOSETYPE'");
  EXPECT_EQ(close_.btnCloseClick(), CloseAction::kNothing);
  EXPECT_TRUE(dialogs_.CloseTypeRequests().empty());
  close_.N15Click();
  // The settings dialog opens even without the row, unlike the close button's question. The one
  // request is from this call, as the list was empty just before.
  ASSERT_EQ(dialogs_.CloseTypeRequests().size(), 1u);
  EXPECT_EQ(Stored(), "");
}

TEST_F(CloseBehaviourTest, TheSettingsDialogShowsTheStoredChoiceAndStoresOnlyWhenRemembered) {
  struct Case {
    std::string stored;
    int shown_choice;
    bool shown_save;
    shell::CloseTypeAnswer answer;
    std::string stored_after;
  };
  // The box is shown ticked for any stored value here but -1, even for 9, whose choice falls back
  // to 0. Unticking it does not erase the remembered choice: "1" answered with {true, 0, false}
  // stays "1".
  for (const auto& c : std::vector<Case>{
           {"1", 1, true, {true, 0, true}, "0"},
           {"0", 0, true, {true, 1, true}, "1"},
           {"-1", 0, false, {true, 1, true}, "1"},
           {"1", 1, true, {true, 0, false}, "1"},  // unchecked: nothing stored, so "ask" cannot come back
           {"1", 1, true, {false, 0, true}, "1"},  // cancelled
           {"9", 0, true, {true, 1, false}, "9"},  // a stored value out of range shows a choice that exists
       }) {
    SCOPED_TRACE("stored " + c.stored);
    Store(c.stored);
    dialogs_ = ScriptedShellDialogs();
    dialogs_.QueueCloseType(c.answer);
    close_.N15Click();
    ASSERT_EQ(dialogs_.CloseTypeRequests().size(), 1u);
    const auto& asked = dialogs_.CloseTypeRequests().front();
    EXPECT_EQ(asked.caption, "设置");
    EXPECT_EQ(asked.choice, c.shown_choice);
    EXPECT_EQ(asked.save, c.shown_save);
    EXPECT_EQ(Stored(), c.stored_after);
  }
}

// "设置" also holds the player's settings: shown as stored, stored on "确定" whatever "以后不再提示" says,
// kept on "取消", and handed back for the window to act on. The close button's question has none of them.
TEST_F(CloseBehaviourTest, TheSettingsDialogShowsAndStoresThePlayersSettings) {
  Store("1");
  // Remembering is off, yet the player's settings must still be stored. The first is restoring the
  // session, the second sound for the active tab only.
  dialogs_.QueueCloseType({true, 1, false, PlayerSettings{false, true}});
  EXPECT_EQ(close_.N15Click(), (PlayerSettings{false, true}));
  ASSERT_EQ(dialogs_.CloseTypeRequests().size(), 1u);
  EXPECT_EQ(dialogs_.CloseTypeRequests()[0].settings, (PlayerSettings{true, false})) << "the defaults";
  EXPECT_FALSE(store::ReadRestoreSession(db_));
  EXPECT_TRUE(store::ReadActiveSoundOnly(db_));

  dialogs_.QueueCloseType({false, 1, true, PlayerSettings{true, false}});
  // Cancelling returns nothing, so the caller can tell it from settings that were confirmed
  // unchanged.
  EXPECT_EQ(close_.N15Click(), std::nullopt);
  EXPECT_EQ(dialogs_.CloseTypeRequests()[1].settings, (PlayerSettings{false, true}));
  EXPECT_FALSE(store::ReadRestoreSession(db_)) << "cancelled";

  // SQLite now refuses writes but still reads, so the handler can show the stored settings and
  // fails only when saving.
  db_.ExecutePlain("PRAGMA query_only = ON");
  dialogs_.QueueCloseType({true, 1, false, PlayerSettings{true, true}});
  // The user asked for {true, true} but gets back {false, true}, so the window acts on what the
  // database holds and not on the lost choice.
  EXPECT_EQ(close_.N15Click(), (PlayerSettings{false, true})) << "what is still stored";
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text, kSettingsSaveFailedText);
  db_.ExecutePlain("PRAGMA query_only = OFF");

  // With -1 the close button asks, which gives a question whose request can be checked for the
  // absence of player settings.
  Store("-1");
  dialogs_.QueueCloseType({false, 0, false, std::nullopt});
  close_.btnCloseClick();
  EXPECT_FALSE(dialogs_.CloseTypeRequests().back().settings.has_value());
}

TEST_F(CloseBehaviourTest, AChoiceThatCannotBeStoredIsReportedKeepsTheOldValueAndIsStillActedOn) {
  Store("-1");
  // The connection may read but no longer write, as with a database on a read-only medium.
  db_.ExecutePlain("PRAGMA query_only = ON");
  dialogs_.QueueCloseType({true, 0, true});
  // The choice decides the action even though remembering it failed; only the stored value is
  // lost.
  EXPECT_EQ(close_.btnCloseClick(), CloseAction::kTray);
  dialogs_.QueueCloseType({true, 1, true});
  close_.N15Click();
  // One message from each handler, both with the same text, caption and icon.
  ASSERT_EQ(prompter_.Requests().size(), 2u);
  for (const auto& message : prompter_.Requests()) {
    EXPECT_EQ(message.text, kCloseTypeSaveFailedText);
    EXPECT_EQ(message.caption, "提示");
    EXPECT_EQ(message.icon, platform::MessageIcon::kError);
  }
  db_.ExecutePlain("PRAGMA query_only = OFF");
  EXPECT_EQ(Stored(), "-1");
}

TEST_F(CloseBehaviourTest, ASettingThatCannotBeReadExitsFromTheCloseButtonAndOpensNoSettingsDialog) {
  // Without the table the read itself fails. This is a different case from a missing row, where
  // the button does nothing: here it exits.
  db_.ExecutePlain("drop table t_base");
  EXPECT_EQ(close_.btnCloseClick(), CloseAction::kExit);
  close_.N15Click();
  EXPECT_TRUE(dialogs_.CloseTypeRequests().empty());
}

}  // namespace
}  // namespace playdock::shell
