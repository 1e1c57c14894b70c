// The catalogue trees and their commands on the real main window and a real database; questions are
// answered by a script.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/accounts/login_data.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/demo_site_process.h"

namespace playdock::testing {
namespace {

using Texts = std::vector<std::string>;
using platform::MessageAnswer;
using shell::CataloguePanel;

// Drives the catalogue panel through its click, menu and search handlers, then compares what the
// trees show, what the database holds and what the user was asked. Scripted answers are handed out
// while a command runs, so they have to be queued before it. Menu commands act on the context
// node, which a right press sets, so that press comes before activating an item. A write failure
// is staged by locking the database around a single command. The later fixtures work with pages of
// the demo site, which load in their own time, so their results are waited for.
class CatalogueCommandsTest : public CatalogueTest {
 protected:
  // Two games of the web category (one without addresses) and one community.
  void AddCatalogue() {
    stellar_ = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
    store::InsertGame(db_, "空游戏", store::kCategoryWebGame);
    store::InsertGame(db_, "社区", store::kCategoryCommunity);
    // 二区 goes in before 一区, so a tree that lists 一区 first is sorted by name and not by insertion.
    zone2_ = store::InsertAddress(db_, stellar_, "二区", "http://127.0.0.1:1/2");
    zone1_ = store::InsertAddress(db_, stellar_, "一区", "http://127.0.0.1:1/1");
    // The insert call takes no hint, so the column is written directly, before the reload that
    // copies it into the node.
    db_.Prepare("update t_gameurllist set URLHINT='新区' where ID=?").Bind(1, zone1_).Run();
    // These rows bypass the panel, so the trees show them only after a load.
    Panel().actLoadWebGamePnl();
  }

  // The folder follows from the name alone, so accounts of the same name under two addresses share
  // one folder: "B" gives VelkorCache\B for both. The name is also the value of the sealed "user"
  // field.
  std::string AddAccount(const std::string& address, const std::string& name) {
    const std::string id = store::InsertAccount(db_, address, name, "VelkorCache\\" + name);
    store::InsertAccountField(db_, id, "user", shell::EncryptValue(name, shell::LoginDataPassword()));
    return id;
  }

  // Ids of the stored rows, unset until AddCatalogue() has run.
  std::string stellar_;
  std::string zone1_;
  std::string zone2_;
};

TEST_F(CatalogueCommandsTest, TreesShowGamesByNameWithTheirAddressesAndAnAddEntryAtTheEndOfEachLevel) {
  // An empty catalogue: only the add entries.
  Panel().actLoadWebGamePnl();
  EXPECT_EQ(Lines(Web()), Texts{"添加新游戏"});
  EXPECT_EQ(Lines(Sns()), Texts{"添加新SNS"});

  AddCatalogue();
  // Two leading spaces mark one level of depth. A game without addresses still has its own add
  // entry, and the entry for a new game closes the top level.
  EXPECT_EQ(Lines(Web()),
            (Texts{"星辰战纪", "  一区", "  二区", "  添加新地址", "空游戏", "  添加新地址", "添加新游戏"}));
  EXPECT_EQ(Lines(Sns()), (Texts{"社区", "  添加新地址", "添加新SNS"}));
  const auto zone1 = RecordAt(Web(), "一区");
  EXPECT_EQ(zone1.id, zone1_);
  EXPECT_EQ(zone1.hint, "新区");
  EXPECT_EQ(zone1.address, "http://127.0.0.1:1/1");
  EXPECT_EQ(zone1.game_id, stellar_);
  EXPECT_EQ(zone1.level, 1);
  const auto game = RecordAt(Web(), "星辰战纪");
  EXPECT_EQ(game.address, "1") << "a game node carries its category";
  EXPECT_EQ(game.level, 0);
  // An add entry stands for no stored row, which its id of -1 shows, while its address field holds
  // the category as a game node's does.
  const auto add = RecordAt(Web(), "添加新游戏");
  EXPECT_EQ(add.id, "-1");
  EXPECT_EQ(add.address, "1");
  EXPECT_TRUE(Web().View().row_expanded(PathOf(Web(), "星辰战纪"))) << "games show their addresses at once";
  EXPECT_EQ(shell::PictureOf(add), shell::NodePicture::kAddEntry);

  // A database that cannot be read leaves both trees empty, without add entries.
  store::Database closed;
  // This database was never opened, so the reads fail. That must look different from the empty but
  // readable catalogue above, which does show its add entries.
  shell::TFrmMultOpenApp other(closed);
  other.Catalogue().actLoadWebGamePnl();
  EXPECT_TRUE(Lines(other.Catalogue().WebGames()).empty());
  EXPECT_TRUE(Lines(other.Catalogue().Communities()).empty());
}

TEST_F(CatalogueCommandsTest, TheTreesLoadAboutASecondAfterTheWindowIsMade) {
  store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
  // The delay counts from the making of a window, so the test makes its own instead of using the
  // fixture's.
  auto window = std::make_unique<shell::TFrmMultOpenApp>(db_);
  window->SetShowMiniWindow(false);
  EXPECT_TRUE(Lines(window->Catalogue().WebGames()).empty());
  // Three lines are the game, the add entry under it and the add entry at the top level.
  EXPECT_TRUE(
      WaitFor([&] { return Lines(window->Catalogue().WebGames()).size() == 3; }, std::chrono::seconds(5)));
}

TEST_F(CatalogueCommandsTest, AddingAGameTakesTheNameAsTypedAndIgnoresBlankNames) {
  AddCatalogue();
  // The flag covers both places: a name is expected in the table and in the tree, or in neither.
  struct Case {
    platform::InputAnswer answer;
    bool stored;
  };
  // The cancelled answer carries text, so a command that ignored the cancellation would be caught
  // storing it. Spaces alone are refused, but spaces around a name are kept. The quote and the
  // tags must arrive as plain characters, neither run as SQL nor read as markup in the tree.
  const Case cases[] = {
      {{false, "取消了"}, false},
      {{true, ""}, false},
      {{true, "  \t "}, false},
      {{true, "  留空格 "}, true},
      {{true, "'); drop table t_gamelist;--"}, true},
      {{true, "<b>粗体</b>"}, true},
      {{true, std::string(10000, 'n')}, true},  // only a scripted answer gets past the dialog's limit
  };
  for (const auto& c : cases) {
    prompts_.QueueInput(c.answer);
    // The path is looked up on each pass, because every stored game pushes the add entry one row
    // down.
    Panel().vstWebGameClick(Sns(), PathOf(Sns(), "添加新SNS"));
    const auto names = store::SelectGameNamesOfCategory(db_, store::kCategoryCommunity);
    const bool found =
        std::any_of(names.begin(), names.end(), [&](auto& g) { return g.name == c.answer.value; });
    EXPECT_EQ(found, c.stored) << c.answer.value;
    const auto lines = Lines(Sns());
    // Top-level lines have no indent, so a line can be compared with the typed name directly,
    // leading spaces included.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), c.answer.value) != lines.end(), c.stored)
        << c.answer.value;
  }
  const auto& asked = prompts_.InputRequests().front();
  EXPECT_EQ(asked.caption, "输入");
  EXPECT_EQ(asked.prompt, "请输入WebGame游戏（SNS社区）名称");
  EXPECT_EQ(asked.max_length, 20);
  // Cancelled and blank names are dropped silently, without a message box.
  EXPECT_TRUE(prompts_.Requests().empty());

  // The updater holds the database: the user is told, and the trees stay as they were.
  const Texts before = Lines(Web());
  // Only the write is meant to fail: the name is still asked for, and the one message comes after
  // the answer.
  LockDatabase();
  prompts_.QueueInput({true, "新游戏"});
  Panel().vstWebGameClick(Web(), PathOf(Web(), "添加新游戏"));
  EXPECT_EQ(MessageTexts(), Texts{"添加失败，请重试！"});
  EXPECT_EQ(Lines(Web()), before);
  UnlockDatabase();
}

TEST_F(CatalogueCommandsTest, AddingAnAddressAsksForItsGameAndStoresTheAnswers) {
  AddCatalogue();
  const Gtk::TreeModel::Path under_empty = PathOf(Web(), "空游戏");
  Gtk::TreeModel::Path add = under_empty;
  // The caption 添加新地址 stands under each game, so a lookup by name could not pick this one. 空游戏 is
  // the second top-level row and has no addresses, so its first child, path 1:0, is the add entry.
  // The path stays valid below because the new addresses all go under the other game.
  add.push_back(0);
  const std::string empty_game = RecordAt(Web(), "空游戏").id;

  // The answer names another game than the one clicked, which separates the game the dialog starts
  // with from the game that receives the address.
  dialogs_.QueueAddress({true, stellar_, "三区 '--", "http://127.0.0.1:1/3"});
  Panel().vstWebGameClick(Web(), add);
  ASSERT_EQ(dialogs_.AddressRequests().size(), 1u);
  const auto& asked = dialogs_.AddressRequests()[0];
  EXPECT_EQ(asked.game_id, empty_game);
  EXPECT_EQ(asked.category, "1");
  // Joined, the two texts are empty only if both are.
  EXPECT_EQ(asked.description + asked.address, "");
  EXPECT_EQ(Lines(Web())[2], "  三区 '--") << "the address goes under the game chosen in the dialog";
  EXPECT_EQ(RecordAt(Web(), "三区 '--").address, "http://127.0.0.1:1/3");

  const std::string long_address = "http://127.0.0.1:1/" + std::string(10000, 'a');
  dialogs_.QueueAddress({true, stellar_, std::string(10000, 'd'), long_address});
  Panel().vstWebGameClick(Web(), add);
  EXPECT_EQ(RecordAt(Web(), std::string(10000, 'd')).address, long_address) << "long texts are kept whole";

  LockDatabase();
  dialogs_.QueueAddress({true, stellar_, "四区", "http://127.0.0.1:1/4"});
  Panel().vstWebGameClick(Web(), add);
  UnlockDatabase();
  EXPECT_EQ(MessageTexts(), Texts{"添加游戏地址失败，请重试！"});
  // Four are 一区, 二区, 三区 and the long one; the refused 四区 is absent.
  EXPECT_EQ(store::SelectAddressesOfGame(db_, stellar_).size(), 4u);

  // A click on a game opens nothing and asks nothing.
  Panel().vstWebGameClick(Web(), PathOf(Web(), "星辰战纪"));
  EXPECT_EQ(main_->Tabs().Count(), 0);
  // The three requests come from the three clicks on the add entry, the refused one included,
  // since the dialog is shown before anything is written.
  EXPECT_EQ(dialogs_.AddressRequests().size(), 3u);
}

TEST_F(CatalogueCommandsTest, ARightPressSetsTheContextNodeAndChoosesTheMenu) {
  AddCatalogue();
  AddAccount(zone1_, "乙");
  AddAccount(zone1_, "甲");
  AddAccount(zone2_, "丙");
  // Add entries have no stored row to edit or delete, and a right press on one offers no menu.
  EXPECT_EQ(RightPress(Web(), "添加新游戏"), CataloguePanel::Menu::kNone);
  EXPECT_EQ(RightPress(Web(), "添加新地址"), CataloguePanel::Menu::kNone);
  EXPECT_EQ(RightPress(Web(), "星辰战纪"), CataloguePanel::Menu::kGame);
  EXPECT_EQ(Panel().Context().Node()->node.id, stellar_);

  // The history tree turns editing off; a catalogue address turns it on again.
  Panel().Menus().SetAddressEditing(false);
  EXPECT_EQ(RightPress(Web(), "一区"), CataloguePanel::Menu::kAddress);
  EXPECT_TRUE(Panel().Menus().N16.get_sensitive());
  EXPECT_TRUE(Panel().Menus().MenuItem7.get_sensitive());
  EXPECT_EQ(Panel().Menus().QuickLoginCaptions(), (Texts{"乙", "甲"})) << "in stored order";
  // For an address the context also holds its parent, the game it belongs to.
  const auto context = Panel().Context().Node();
  ASSERT_TRUE(context);
  EXPECT_EQ(context->node.id, zone1_);
  EXPECT_EQ(context->parent.id, stellar_);
  // The press selects the row too, so the highlighted row and the one the menu acts on agree.
  EXPECT_TRUE(Web().View().get_selection()->is_selected(PathOf(Web(), "一区")));

  // The menu key (Shift+F10) opens the menu of the cursor row, which becomes the context node.
  Web().View().set_cursor(PathOf(Web(), "星辰战纪"));
  // The signal returns a boolean, which GLib writes through the last argument; TRUE means a
  // handler took the key.
  gboolean handled = FALSE;
  g_signal_emit_by_name(Web().View().gobj(), "popup-menu", &handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(Panel().Menus().pmLeft.get_visible()) << "the game menu is open";
  EXPECT_EQ(Panel().Context().Node()->node.id, stellar_);
  Panel().Menus().pmLeft.popdown();

  // A press on no node clears the context.
  EXPECT_EQ(Panel().ContextPress(Web(), std::nullopt), CataloguePanel::Menu::kNone);
  EXPECT_FALSE(Panel().Context().Node());
  EXPECT_EQ(RightPress(Web(), "二区"), CataloguePanel::Menu::kAddress);
  // The submenu is filled anew for each address: the two accounts of 一区 are gone and only that of
  // 二区 is listed.
  EXPECT_EQ(Panel().Menus().QuickLoginCaptions(), Texts{"丙"});
}

TEST_F(CatalogueCommandsTest, EditingAnAddressChangesItOnlyWhenBothAnswersAreGivenAndStored) {
  AddCatalogue();
  // A stored description longer than the prompt's limit reaches the prompt whole.
  const std::string long_name(30, 'x');
  // This call takes the address before the description, the reverse of InsertAddress().
  store::UpdateAddress(db_, zone2_, "http://127.0.0.1:1/2", long_name);
  Panel().actLoadWebGamePnl();
  // Runs one whole edit. Both answers are queued first because both prompts come up inside
  // activate(). The row is found by its old name, so this helper works only until an edit
  // succeeds.
  const auto edit = [&](std::vector<platform::InputAnswer> answers) {
    for (auto& answer : answers) {
      prompts_.QueueInput(answer);
    }
    RightPress(Web(), long_name);
    Panel().Menus().N16.activate();
  };

  edit({{false, "不要"}});
  EXPECT_EQ(prompts_.InputRequests().size(), 1u) << "a cancelled first prompt asks nothing more";
  EXPECT_EQ(prompts_.InputRequests()[0].value, long_name);
  EXPECT_EQ(prompts_.InputRequests()[0].max_length, 20);
  edit({{true, "新名"}, {false, "http://x/"}});
  // One prompt from the first edit plus two from the second makes three, so index 2 is the second
  // edit's address prompt.
  ASSERT_EQ(prompts_.InputRequests().size(), 3u);
  EXPECT_EQ(prompts_.InputRequests()[2].prompt, "请输入要修改为的新地址");
  EXPECT_EQ(prompts_.InputRequests()[2].max_length, 255);
  // The new name was accepted but the address was cancelled, so neither is stored.
  EXPECT_EQ(store::SelectAddressesOfGame(db_, stellar_)[0].name, long_name);

  edit({{true, "新名"}, {true, "javascript:alert(1)"}});
  EXPECT_EQ(MessageTexts(), Texts{"游戏地址必须以 http:// 或 https:// 开头！"});
  EXPECT_EQ(RecordAt(Web(), long_name).address, "http://127.0.0.1:1/2");

  LockDatabase();
  edit({{true, "新名"}, {true, "http://127.0.0.1:1/new"}});
  UnlockDatabase();
  EXPECT_EQ(MessageTexts().back(), "修改失败，请重试！");
  EXPECT_EQ(RecordAt(Web(), long_name).address, "http://127.0.0.1:1/2") << "a refused edit leaves the node";

  edit({{true, "新名"}, {true, "http://127.0.0.1:1/new"}});
  const auto node = RecordAt(Web(), "新名");
  EXPECT_EQ(node.address, "http://127.0.0.1:1/new");
  // The id is unchanged: an edit updates the row in place, so accounts tied to that id stay
  // attached.
  EXPECT_EQ(node.id, zone2_);
  const auto stored = store::SelectAddressesOfGame(db_, stellar_);
  EXPECT_EQ(stored[1].name + " " + stored[1].value, "新名 http://127.0.0.1:1/new") << "after 一区 by name";
}

TEST_F(CatalogueCommandsTest, RenamingAGameTakesTheTextAsTypedAndARefusalLeavesTheNode) {
  AddCatalogue();
  prompts_.QueueInput({false, "取消"});
  RightPress(Web(), "星辰战纪");
  Panel().Menus().N17.activate();
  EXPECT_EQ(prompts_.InputRequests()[0].value, "星辰战纪");
  EXPECT_EQ(prompts_.InputRequests()[0].prompt, "请输入要修改为的新游戏名字");

  // No new right press is needed, since neither a cancelled nor a refused rename clears the
  // context node.
  LockDatabase();
  prompts_.QueueInput({true, "新名字"});
  Panel().Menus().N17.activate();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts(), Texts{"修改失败，请重试！"});
  EXPECT_EQ(Lines(Web())[0], "星辰战纪");

  prompts_.QueueInput({true, " 新名字 "});
  Panel().Menus().N17.activate();
  // Game lines have no indent, so the leading space here is part of the name.
  EXPECT_EQ(Lines(Web())[0], " 新名字 ");
  EXPECT_EQ(store::SelectGamesOfCategory(db_, store::kCategoryWebGame)[0].name, " 新名字 ");
}

// Deleting asks first, with No as the default; a delete takes the accounts with their captured fields and
// their profile folders along, except a folder another account still uses; a refusal changes nothing.
TEST_F(CatalogueCommandsTest, DeletingAnAddressOrAGameTakesItsAccountsAlongOnlyWhenConfirmedAndStored) {
  AddCatalogue();
  const std::string a = AddAccount(zone1_, "A");
  AddAccount(zone1_, "B");
  const std::string b2 = AddAccount(zone2_, "B");  // shares B's folder
  const std::string root = startup::ProfileRedirection::ProfileRoot();
  // No browser has run, so the folders are made by hand. The stored VelkorCache\A corresponds to
  // VelkorCache/A here, and the inner folder means a delete has to remove a tree and not just an
  // empty directory.
  for (const char* name : {"A", "B"}) {
    std::filesystem::create_directories(std::filesystem::path(root) / "VelkorCache" / name / "cookies");
  }

  RightPress(Web(), "一区");
  Panel().Menus().MenuItem7.activate();  // answered with the default
  ASSERT_EQ(prompts_.Requests().size(), 1u);
  EXPECT_EQ(prompts_.Requests()[0].text,
            "你确认删除此游戏地址吗？\r\n删除后此地址下保存的账号信息也将删除！");
  EXPECT_EQ(platform::DefaultAnswer(prompts_.Requests()[0]), MessageAnswer::kNo);
  EXPECT_EQ(Lines(Web())[1], "  一区");

  // The user confirms, but the write fails: the address and both of its accounts must survive.
  LockDatabase();
  prompts_.QueueAnswer(MessageAnswer::kYes);
  Panel().Menus().MenuItem7.activate();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts().back(), "删除失败，请重试！");
  EXPECT_EQ(Lines(Web())[1], "  一区");
  EXPECT_EQ(store::SelectAccountsOfAddress(db_, zone1_).size(), 2u);

  prompts_.QueueAnswer(MessageAnswer::kYes);
  Panel().Menus().MenuItem7.activate();
  EXPECT_EQ(Lines(Web()),
            (Texts{"星辰战纪", "  二区", "  添加新地址", "空游戏", "  添加新地址", "添加新游戏"}));
  EXPECT_TRUE(store::SelectAccountsOfAddress(db_, zone1_).empty());
  // The fields are looked up by the id of the deleted account, which would reveal rows left behind
  // without an owner.
  EXPECT_TRUE(store::SelectAccountFields(db_, a).empty());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root) / "VelkorCache" / "A"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root) / "VelkorCache" / "B"))
      << "still B's of 二区";
  RightPress(Web(), "二区");
  EXPECT_EQ(Panel().Menus().QuickLoginCaptions(), Texts{"B"}) << "the other address keeps its accounts";

  // Deleting a game reaches one level further, through its remaining address to that address's
  // account, the fields and the folder.
  RightPress(Web(), "星辰战纪");
  prompts_.QueueAnswer(MessageAnswer::kYes);
  Panel().Menus().N8.activate();
  EXPECT_EQ(prompts_.Requests().back().text, "你确认删除此游戏吗？\r\n删除后此游戏下所有记录都将被删除！");
  EXPECT_EQ(prompts_.Requests().back().default_button, 1);
  EXPECT_EQ(Lines(Web()), (Texts{"空游戏", "  添加新地址", "添加新游戏"}));
  EXPECT_TRUE(store::SelectAddressesOfGame(db_, stellar_).empty());
  EXPECT_TRUE(store::SelectAccountFields(db_, b2).empty());
  // The account of 二区 was the last one using this folder, so now it goes, while the parent folder
  // stays.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root) / "VelkorCache" / "B"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root) / "VelkorCache"));

  // The context node went with its row: the menu commands find nothing to act on.
  Panel().Menus().N8.activate();
  // Five requests so far: the question answered with the default, the question under the lock, its
  // error message, the confirmed address delete and the game delete. A command still acting on the
  // deleted game would have asked a sixth.
  EXPECT_EQ(prompts_.Requests().size(), 5u);
}

TEST_F(CatalogueCommandsTest, TheSearchBoxSearchesOnlyForTypedTextAndItsRejectButtonReloads) {
  auto& search = Panel().Search();
  std::vector<std::string> searched;
  // Collects what the box emits, so attempts that must not search show up as missing entries.
  search.signal_search().connect([&](const std::string& text) { searched.push_back(text); });
  EXPECT_EQ(search.edtFindGrpGame.get_text(), "要在列表中查找的内容");
  EXPECT_TRUE(search.edtFindGrpGame.get_style_context()->has_class("playdock-silver"));
  search.edtFindGrpGameButtonClick();  // the starting text is not a search
  // A click into the box removes the starting text and its grey style together, leaving it ready
  // for typing.
  search.edtFindGrpGameClick();
  EXPECT_EQ(search.edtFindGrpGame.get_text(), "");
  EXPECT_FALSE(search.edtFindGrpGame.get_style_context()->has_class("playdock-silver"));
  search.edtFindGrpGame.set_text("   ");
  search.edtFindGrpGame.activate();
  search.edtFindGrpGame.set_text(" 游戏 ");
  search.edtFindGrpGame.activate();
  // One entry from three attempts: the starting text and the blank text were dropped, and the
  // spaces around the real keyword were kept.
  EXPECT_EQ(searched, Texts{" 游戏 "}) << "the text goes as typed";
  // The keyword goes out as percent-encoded UTF-8: 游 is E6 B8 B8 and 戏 is E6 88 8F.
  EXPECT_EQ(shell::SiteSearchPostData("游戏"), "keyword=%E6%B8%B8%E6%88%8F");

  // Stored behind the panel's back, so the name can appear only if the reject button really
  // reloads the trees.
  store::InsertGame(db_, "新来的", store::kCategoryWebGame);
  search.edtFindGrpGameAltBtnClick();
  EXPECT_EQ(search.edtFindGrpGame.get_text(), "要在列表中查找的内容");
  EXPECT_TRUE(search.edtFindGrpGame.get_style_context()->has_class("playdock-silver"));
  EXPECT_EQ(Lines(Web()).front(), "新来的");
}

}  // namespace
}  // namespace playdock::testing

namespace playdock::testing {
namespace {

// The two navigation-bar buttons on a real tab showing a real page.
class PageToCatalogueTest : public WithDemoSite<CatalogueTest> {
 protected:
  // The base set-up comes first because it provides the database and window used here. The handler
  // only records each request for the account manager, its mode and address id.
  void SetUp() override {
    CatalogueTest::SetUp();
    game_ = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
    main_->PageActions().signal_account_manager().connect(
        [this](bool edit_mode, const std::string& id) { wanted_.emplace_back(edit_mode, id); });
  }

  // Returns only once the page's title has reached the tab, because the title is what the address
  // dialog is offered as a description.
  shell::N_TRzTabSheet& OpenPage() {
    auto& tab = *main_->Opener().OpenGame(url_, "", "");
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() == "星辰战纪 - 登录"; })) << tab.Hint();
    return tab;
  }

  std::string url_ = Site().Base() + "/games/stellar/";
  std::string game_;
  std::vector<std::pair<bool, std::string>> wanted_;
};

TEST_F(PageToCatalogueTest, SavingTheFormOfAPageOutsideTheCatalogueFirstPutsThePageIntoIt) {
  shell::N_TRzTabSheet& tab = OpenPage();
  // An id of "0" marks a tab that belongs to no catalogue address; saving its form leads through
  // the address dialog first.
  ASSERT_EQ(tab.State().GameUrlID, "0");

  dialogs_.QueueAddress({false, "", "", ""});
  main_->PageActions().btnSaveFormClick();
  EXPECT_EQ(MessageTexts(), Texts{"请先保存游戏信息！"});
  ASSERT_EQ(dialogs_.AddressRequests().size(), 1u);
  const auto& asked = dialogs_.AddressRequests()[0];
  EXPECT_EQ(asked.game_id, "0");
  EXPECT_EQ(asked.description, "星辰战纪 - 登录");
  EXPECT_EQ(asked.address, url_);
  EXPECT_EQ(asked.category, "1");
  EXPECT_TRUE(wanted_.empty()) << "a cancelled dialog ends it";

  LockDatabase();
  dialogs_.QueueAddress({true, game_, "一区", url_});
  main_->PageActions().btnSaveFormClick();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts().back(), "保存游戏信息失败！");
  EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kInformation);
  // The tab must not claim an address that was never stored, so its id changes only after a
  // successful write.
  EXPECT_EQ(tab.State().GameUrlID, "0");

  dialogs_.QueueAddress({true, game_, "一区", url_});
  main_->PageActions().btnSaveFormClick();
  const auto stored = store::SelectAddressesOfGame(db_, game_);
  ASSERT_EQ(stored.size(), 1u);
  // The tab takes the id of the new row, which the account manager then receives as well.
  EXPECT_EQ(tab.State().GameUrlID, stored[0].id);
  ASSERT_EQ(wanted_.size(), 1u);
  EXPECT_EQ(wanted_[0], std::make_pair(false, stored[0].id)) << "then the account manager captures the form";
  EXPECT_EQ(Lines(Web()), (Texts{"星辰战纪", "  一区", "  添加新地址", "添加新游戏"}));

  // Now in the catalogue, the page goes straight to the account manager.
  const std::size_t asked_before = prompts_.Requests().size();
  main_->PageActions().btnSaveFormClick();
  // No further message means the request to save the game first was not repeated.
  EXPECT_EQ(prompts_.Requests().size(), asked_before);
  EXPECT_EQ(wanted_.back(), std::make_pair(false, stored[0].id));
}

TEST_F(PageToCatalogueTest, AddingThePageAsksWhereItGoesAndTheTabThenBelongsToTheNewAddress) {
  shell::N_TRzTabSheet& tab = OpenPage();
  LockDatabase();
  dialogs_.QueueAddress({true, game_, "一区", url_});
  main_->PageActions().btnAddListClick();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts(), Texts{"添加失败，请重试！"});
  // A failed add shows the error icon, whereas a failed save on the way to the account manager
  // shows the information icon.
  EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kError);

  dialogs_.QueueAddress({true, game_, "一区", url_});
  main_->PageActions().btnAddListClick();
  const auto stored = store::SelectAddressesOfGame(db_, game_);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].value, url_);
  EXPECT_EQ(tab.State().GameUrlID, stored[0].id);
  EXPECT_EQ(dialogs_.AddressRequests().back().game_id, "0") << "the tab's own id goes to the dialog";
  // Adding a page stops at the catalogue; only saving the form goes on to the account manager.
  EXPECT_TRUE(wanted_.empty());
  EXPECT_EQ(Lines(Web())[1], "  一区");
}

// "全部登录" opens every account of the address from the quick-login submenu, one after another, each in a
// tab and a host of its own with its login filled in; an account already open is not opened twice, and one
// that cannot be opened keeps none of the others from opening.
class LoginAllTest : public WithDemoSite<CatalogueTest> {
 protected:
  // Needs zone_ to be set first. The password is "p" plus the name, so for A the fields are "A"
  // and "pA", and a swap of the two would be noticed.
  std::string AddAccount(const std::string& name, const std::string& folder) {
    const std::string id = store::InsertAccount(db_, zone_, name, folder);
    store::InsertAccountField(db_, id, "user", shell::EncryptValue(name, shell::LoginDataPassword()));
    store::InsertAccountField(db_, id, "pwd", shell::EncryptValue("p" + name, shell::LoginDataPassword()));
    return id;
  }
  // Reads the value from the live page. The marker tells a page that lacks the input, for instance
  // one still loading, from an input that is there but empty.
  static std::string Field(shell::N_TRzTabSheet& tab, const std::string& name) {
    for (const auto& input : tab.WebControl().WebInputs(tab.TabHandle())) {
      if (input.name == name) {
        return input.value;
      }
    }
    return "<none>";
  }
  std::string zone_;
};

TEST_F(LoginAllTest, EveryAccountOfTheAddressOpensLoggedInOnceEach) {
  const std::string game = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
  zone_ = store::InsertAddress(db_, game, "一区", Site().Base() + "/games/stellar/?zone=1");
  const std::vector<std::string> names{"A", "B", "C", "D"};
  std::vector<std::string> ids;
  for (const auto& name : names) {
    ids.push_back(AddAccount(name, "VelkorCache\\" + name));
    // The refused account sits between B and C, so C and D opening proves that the run goes on
    // after a failure. Its id is not kept, which leaves ids with A, B, C and D at 0 to 3.
    if (name == "B") {
      AddAccount("../x", "VelkorCache\\../x");  // refused by the profile rules: it cannot open
    }
  }
  Panel().actLoadWebGamePnl();
  // B is open already, in a tab of its own.
  ASSERT_EQ(RightPress(Web(), "一区"), shell::CataloguePanel::Menu::kAddress);
  // Opened alone first, so the run over all accounts meets one that already has a tab.
  Panel().Commands().QuickLoginItemClick(ids[1]);
  ASSERT_EQ(main_->Tabs().Count(), 1);
  shell::N_TRzTabSheet* b = main_->Tabs().At(0);

  ASSERT_EQ(RightPress(Web(), "一区"), shell::CataloguePanel::Menu::kAddress);
  Gtk::MenuItem* all = Panel().Menus().LoginAllItem();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->get_label(), shell::kLoginAllCaption);
  EXPECT_EQ(Panel().Menus().N13Menu.get_children().front(), all) << "at the top of the submenu";
  EXPECT_EQ(Panel().Menus().QuickLoginCaptions(), (Texts{"A", "B", "../x", "C", "D"}));
  all->activate();
  // The total is five, because the account already open and the one that will be refused are
  // counted too.
  EXPECT_EQ(main_->StatusLine().Text(), shell::LoggingInText(1, 5)) << "the status bar counts";
  ASSERT_TRUE(WaitFor([&] { return !main_->LoginAllAccounts().Running(); }, std::chrono::seconds(60)));
  // rfind with position 0 yields 0 only if the text begins with the word, so any other result
  // means the progress text is gone.
  EXPECT_NE(main_->StatusLine().Text().rfind("正在登录", 0), 0u) << "and stops counting at the end";

  ASSERT_EQ(main_->Tabs().Count(), 4) << "one tab per account, B's not twice, none for the refused one";
  // A set drops repeated process ids, so four entries mean that no two tabs share a host.
  std::set<pid_t> hosts;
  for (int i = 0; i < main_->Tabs().Count(); ++i) {
    shell::N_TRzTabSheet& tab = *main_->Tabs().At(i);
    const std::string& name = tab.State().LoginUser;
    SCOPED_TRACE(name);
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() == "[" + name + "]星辰战纪 - 登录"; })) << tab.Hint();
    // The run being over does not mean that each page has loaded and been filled, so every tab is
    // waited for.
    EXPECT_TRUE(WaitFor([&] { return Field(tab, "user") == name && Field(tab, "pwd") == "p" + name; }));
    hosts.insert(tab.WebControl().HostPid());
  }
  EXPECT_EQ(hosts.size(), 4u) << "four hosts";
  // B keeps the first place because it was opened before the run; A, C and D follow it.
  EXPECT_EQ(main_->Tabs().At(0), b);
  EXPECT_EQ(main_->Tabs().At(1)->State().AccountId, ids[0]) << "the others in the stored order";
  EXPECT_EQ(main_->Tabs().At(2)->State().AccountId, ids[2]);
  EXPECT_EQ(main_->Tabs().At(3)->State().AccountId, ids[3]);
}

}  // namespace
}  // namespace playdock::testing
