// The open history on the real main window and a real database: how entries are grouped by day, opened,
// offered for quick login and cleared.
#include <gtest/gtest.h>

#include <map>

#include "shell/history/history_panel.h"
#include "shell/opening/record_history.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/day_number.h"
#include "store/history_queries.h"
#include "tests/shell/catalogue_fixture.h"

namespace playdock::testing {
namespace {

using Texts = std::vector<std::string>;
using platform::MessageAnswer;

// One game with seven addresses whose ids are kept by name in addresses_, so a test can add
// history for an address and later compare ids. History rows go straight into the database, and
// the view changes only when the history is loaded again.
class HistoryTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    game_ = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
    for (const char* name : {"今区", "昨区", "前区", "三日区", "七日区", "八日区", "明日区"}) {
      addresses_[name] = store::InsertAddress(db_, game_, name, "http://127.0.0.1:1/" + std::string(name));
    }
  }

  // Writes a history row without opening a tab. A negative days_ago dates the entry in the future,
  // and an empty text becomes the game's name, a hyphen and the address name. A name not set up in
  // SetUp throws from at().
  void Opened(const std::string& name, int days_ago, const std::string& text = {}) {
    store::InsertHistory(db_, text.empty() ? "星辰战纪-" + name : text, addresses_.at(name),
                         store::TodayDayNumber() - days_ago);
  }

  shell::HistoryPanel& History() { return main_->History(); }
  Gtk::TreeView& View() { return History().View(); }

  // Counts the table's rows, not the view's lines, so entries the view leaves out are counted too.
  std::size_t HistoryRows() {
    auto count = db_.Prepare("select count(*) from t_history");
    count.Step();
    return std::stoul(count.ColumnText(0));
  }

  std::string game_;
  std::map<std::string, std::string> addresses_;
};

TEST_F(HistoryTest, EntriesAreGroupedByTheDayOfTheirOpenAndOnlyTheLastWeekIsShown) {
  History().actLoadHistory();
  EXPECT_EQ(Lines(View()), (Texts{"今日", "一日前", "二日前", "一周内", "清除历史记录"}))
      << "empty groups and the clear entry are always there";

  // Days 0, 1 and 2 have a group each, and 3 and 7 both fall into "一周内". The entries from eight
  // days ago and from tomorrow are stored but must not turn up in any group.
  for (const auto& [name, days] : std::vector<std::pair<std::string, int>>{{"今区", 0},
                                                                           {"昨区", 1},
                                                                           {"前区", 2},
                                                                           {"三日区", 3},
                                                                           {"七日区", 7},
                                                                           {"八日区", 8},
                                                                           {"明日区", -1}}) {
    Opened(name, days);
  }
  History().actLoadHistory();
  // The two leading spaces mark a row that sits under a group.
  EXPECT_EQ(Lines(View()),
            (Texts{"今日", "  星辰战纪-今区", "一日前", "  星辰战纪-昨区", "二日前", "  星辰战纪-前区",
                   "一周内", "  星辰战纪-三日区", "  星辰战纪-七日区", "清除历史记录"}));
  for (const char* group : {"今日", "一日前", "二日前", "一周内"}) {
    EXPECT_FALSE(View().row_expanded(PathOf(View(), group))) << group << " is shown closed";
  }
  // The row carries the address's id and not one of its own, which lets the open and the quick
  // login treat it like a catalogue address.
  const auto entry = shell::RecordOf(View().get_model()->get_iter(PathOf(View(), "星辰战纪-前区")));
  EXPECT_EQ(entry.id, addresses_["前区"]) << "an entry stands for its address";
  EXPECT_EQ(entry.address, "http://127.0.0.1:1/前区");
  EXPECT_EQ(entry.game_id, game_);
  EXPECT_EQ(entry.level, 1);
}

TEST_F(HistoryTest, OpeningRecordsTheAddressUnderTodayOnceAndReopeningKeepsItsText) {
  Opened("前区", 2);
  Panel().actLoadWebGamePnl();
  History().actLoadHistory();

  // From the catalogue: "game-address", moved from two days ago to today.
  Panel().vstWebGameClick(Web(), PathOf(Web(), "前区"));
  EXPECT_EQ(Lines(View()), (Texts{"今日", "  星辰战纪-前区", "一日前", "二日前", "一周内", "清除历史记录"}))
      << "the open reloads the history";
  // One row, not two: the entry from two days ago is replaced by today's.
  EXPECT_EQ(HistoryRows(), 1u);

  // From the history: the entry's own text stays.
  History().vstHistoryClick(PathOf(View(), "星辰战纪-前区"));
  // The second open made a tab of its own, although the address was already open in the first.
  EXPECT_EQ(main_->Tabs().Count(), 2);
  EXPECT_EQ(Lines(View()), (Texts{"今日", "  星辰战纪-前区", "一日前", "二日前", "一周内", "清除历史记录"}));
  EXPECT_EQ(HistoryRows(), 1u);

  // Groups do nothing; an entry worded like the clear entry opens like any other.
  History().vstHistoryClick(PathOf(View(), "今日"));
  Opened("昨区", 1, "清除历史记录");
  History().actLoadHistory();
  // The text "清除历史记录" now stands in the view twice, so a search by text could find the wrong row.
  // The path is built by position instead: the first child under "一日前".
  Gtk::TreeModel::Path worded = PathOf(View(), "一日前");
  worded.push_back(0);
  History().vstHistoryClick(worded);
  EXPECT_TRUE(prompts_.Requests().empty()) << "no clear question";
  EXPECT_EQ(main_->Tabs().Count(), 3);
}

TEST_F(HistoryTest, ARecordThatCannotBeCompletedLeavesTheEarlierEntry) {
  Opened("前区", 2);
  // Makes every insert into t_history fail, so recording gets as far as removing the old entry and
  // then breaks off.
  db_.ExecutePlain(
      "create trigger refuse before insert on t_history begin select raise(abort, 'full'); end;");
  const shell::TreeNodeRecord node{addresses_["前区"], "前区", "", "http://127.0.0.1:1/前区", game_, 1};
  const shell::TreeNodeRecord game{game_, "星辰战纪", "", "", "", 0};
  EXPECT_THROW(shell::RecordHistory(db_, node, &game), store::DatabaseError);
  EXPECT_EQ(HistoryRows(), 1u) << "the delete went back with the failed insert";
  // The exception must not leave a transaction open, or later writes would land inside it and not
  // be committed on their own.
  EXPECT_EQ(db_.TransactionDepth(), 0);
}

TEST_F(HistoryTest, ClearingAsksWithCancelAsTheDefaultAndReportsARefusal) {
  Opened("今区", 0);
  Opened("三日区", 3);
  History().actLoadHistory();
  const Texts full = Lines(View());

  // The answer has to be queued before the click, because the question is asked and answered
  // within it.
  prompts_.QueueAnswer(MessageAnswer::kCancel);
  History().vstHistoryClick(PathOf(View(), "清除历史记录"));
  ASSERT_EQ(prompts_.Requests().size(), 1u);
  const auto& asked = prompts_.Requests()[0];
  EXPECT_EQ(asked.text, "你确认清除以前的访问记录吗？");
  EXPECT_EQ(asked.caption, "提示");
  EXPECT_EQ(asked.buttons, platform::MessageButtons::kOkCancel);
  EXPECT_EQ(asked.default_button, 1) << "Cancel is the default";
  EXPECT_EQ(Lines(View()), full);
  EXPECT_EQ(HistoryRows(), 2u);

  prompts_.QueueAnswer(MessageAnswer::kOk);
  // With the database locked the delete fails after the user has agreed. The lock is released
  // before the next attempt, which has to succeed.
  LockDatabase();
  History().vstHistoryClick(PathOf(View(), "清除历史记录"));
  UnlockDatabase();
  // The last message is the failure, since the question itself was recorded before it.
  EXPECT_EQ(MessageTexts().back(), "清除失败，请重试！");
  EXPECT_EQ(Lines(View()), full);

  prompts_.QueueAnswer(MessageAnswer::kOk);
  History().vstHistoryClick(PathOf(View(), "清除历史记录"));
  EXPECT_EQ(HistoryRows(), 0u);
  EXPECT_EQ(Lines(View()), (Texts{"今日", "一日前", "二日前", "一周内", "清除历史记录"}));
}

// Deleting an address from the catalogue leaves nothing that names it: its history entry goes at once, and
// an open tab of it belongs to no address, so that "保存登录表单" asks for the page to be saved first.
TEST_F(HistoryTest, ADeletedAddressLeavesTheHistoryAndItsOpenTabs) {
  Opened("今区", 0);
  Opened("昨区", 1);
  History().actLoadHistory();
  Panel().actLoadWebGamePnl();
  // Both tabs open a blank page and get their address ids by hand, so neither address has to be
  // loaded. The second tab is there to show that only tabs of the deleted address are changed.
  shell::N_TRzTabSheet& tab = *main_->Opener().OpenGame("about:blank", "", "");
  tab.State().GameUrlID = addresses_["今区"];
  shell::N_TRzTabSheet& other = *main_->Opener().OpenGame("about:blank", "", "");
  other.State().GameUrlID = addresses_["昨区"];

  // The right press chooses the address that the menu item then deletes, so it must come before
  // the activation, as must the queued confirmation.
  RightPress(Web(), "今区");
  prompts_.QueueAnswer(MessageAnswer::kYes);
  Panel().Menus().MenuItem7.activate();
  EXPECT_EQ(Lines(View()), (Texts{"今日", "一日前", "  星辰战纪-昨区", "二日前", "一周内", "清除历史记录"}))
      << "the history is read again";
  EXPECT_EQ(tab.State().GameUrlID, shell::kNoAddressId);
  EXPECT_EQ(other.State().GameUrlID, addresses_["昨区"]);
}

TEST_F(HistoryTest, ARightPressOnAnEntryOffersItsAccountsButNoEditing) {
  Opened("今区", 0);
  store::InsertAccount(db_, addresses_["今区"], "甲", "VelkorCache\\甲");
  History().actLoadHistory();
  auto& menus = Panel().Menus();

  EXPECT_EQ(History().ContextPress(PathOf(View(), "星辰战纪-今区")), &menus.pmLeft1);
  EXPECT_EQ(menus.QuickLoginCaptions(), Texts{"甲"});
  // Editing and deleting belong to the catalogue; from a history entry both items are greyed out.
  EXPECT_FALSE(menus.N16.get_sensitive());
  EXPECT_FALSE(menus.MenuItem7.get_sensitive());
  ASSERT_TRUE(Panel().Context().Node());
  // The press also sets the panel's shared context, which is how the menu item below knows which
  // address to open the account manager for.
  EXPECT_EQ(Panel().Context().Node()->node.id, addresses_["今区"]);
  menus.MenuItem2.activate();  // "维护登录信息"
  EXPECT_EQ(dialogs_.AccountManagerRequests(),
            (std::vector<shell::AccountManagerRequest>{{true, addresses_["今区"]}}));

  // The catalogue's own addresses can be edited again.
  Panel().actLoadWebGamePnl();
  // The history and the catalogue use the same menu items, so a press in the catalogue must enable
  // again what the history press switched off.
  EXPECT_EQ(RightPress(Web(), "今区"), shell::CataloguePanel::Menu::kAddress);
  EXPECT_TRUE(menus.N16.get_sensitive());

  // Groups, the clear entry and empty space give no menu. They also clear the context, so that no
  // command can act on the address pressed earlier.
  EXPECT_EQ(History().ContextPress(PathOf(View(), "今日")), nullptr);
  EXPECT_EQ(History().ContextPress(PathOf(View(), "清除历史记录")), nullptr);
  EXPECT_EQ(History().ContextPress(std::nullopt), nullptr);
  EXPECT_FALSE(Panel().Context().Node());
}

TEST_F(HistoryTest, TheHistoryLoadsWithTheCatalogueAboutASecondAfterTheWindowIsMade) {
  Opened("今区", 0);
  // The entry is stored before the new window exists, so the window can only have it from its own
  // delayed load, not from a call in this test.
  main_.reset();
  main_ = std::make_unique<shell::TFrmMultOpenApp>(db_);
  main_->SetShowMiniWindow(false);
  main_->show();
  EXPECT_TRUE(Lines(View()).empty());
  // Six lines are the four groups, the one entry and the clear entry.
  ASSERT_TRUE(WaitFor([&] { return Lines(View()).size() == 6; }, std::chrono::seconds(5)));
  EXPECT_EQ(Lines(View())[1], "  星辰战纪-今区");
}

}  // namespace
}  // namespace playdock::testing
