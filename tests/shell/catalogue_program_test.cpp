// The catalogue as a person uses it: the real program against the demo site, driven through the desktop's
// accessibility tree by the controls' names and what they show.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/accounts/login_data.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/support/accessibility.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_program_test.h"

namespace playdock {
namespace {

using namespace std::chrono_literals;
using Tree = testing::AccessibilityTree;

class CatalogueProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    PrepareForAPerson();
  }
};

TEST_F(CatalogueProgramTest, APersonSearchesAddsAGameAndAnAddressAndPlaysItAnonymouslyAndWithAnAccount) {
  // Ended with everything it started however the test ends.
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  Tree tree;
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree, pid));
  const auto cell = [](const std::string& name, const std::string& after = {}) {
    return Tree::Target{"table cell", name, Tree::By::kName, after};
  };
  const auto by_id = [](const std::string& role, const std::string& id) {
    return Tree::Target{role, id, Tree::By::kId, {}};
  };

  // The catalogue comes up by itself with the demo site's games; the controls carry their names.
  ASSERT_TRUE(tree.Find(pid, cell("星辰战纪"), 30s)) << "the web-game tree did not fill";
  const auto web_tree = tree.Find(pid, by_id("tree table", "vstWebGame"), 5s);
  ASSERT_TRUE(web_tree);
  EXPECT_EQ(web_tree->name, "WebGame网页游戏");
  for (const auto& [role, id, name] : {std::tuple{"push button", "btnAddList", "添加到游戏列表"},
                                       {"push button", "btnSaveForm", "保存登录表单"},
                                       {"push button", "edtFindGrpGameButton", "点击查找游戏"},
                                       {"text", "edtFindGrpGame", "输入要查找的名字"}}) {
    const auto control = tree.Find(pid, by_id(role, id), 5s);
    ASSERT_TRUE(control) << id;
    EXPECT_EQ(control->name, name) << id;
  }

  // The site search: the keyword reaches the maker's search page, which titles its tab with it.
  ASSERT_TRUE(tree.SetText(pid, by_id("text", "edtFindGrpGame"), "游戏", 5s));
  ASSERT_TRUE(tree.Act(pid, by_id("push button", "edtFindGrpGameButton"), 5s));
  // The tab shows the start of the title; the title above the tabs shows all of it.
  EXPECT_TRUE(tree.Find(pid, {"page tab", "站内搜索：", Tree::By::kNamePrefix, {}}, 30s))
      << "no tab with the search page; tabs: " << testing::Names(tree.All(pid, "page tab"));
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        const auto title = tree.Find(pid, by_id("label", "lblTitle"), 1s);
        return title && title->name == "站内搜索：游戏-Velkor游戏盒-网页游戏专用多开浏览器";
      },
      10s))
      << "the keyword did not arrive whole";

  // A new game through "添加新游戏" and the input dialog.
  ASSERT_TRUE(tree.Click(pid, cell("添加新游戏"), 1, 5s));
  ASSERT_TRUE(tree.Find(pid, by_id("dialog", "TFrmInput"), 10s)) << "no input dialog";
  const auto prompt = tree.Find(pid, by_id("label", "lblPrompt"), 5s);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->name, "请输入WebGame游戏（SNS社区）名称");
  ASSERT_TRUE(tree.SetText(pid, by_id("text", "edit"), "测试游戏", 5s));
  ASSERT_TRUE(tree.Act(pid, by_id("push button", "btnOK"), 5s));
  ASSERT_TRUE(tree.Find(pid, cell("测试游戏"), 10s)) << "the new game is not in the tree";

  // An address under it through its "添加新地址" and the address dialog, which has the game chosen.
  ASSERT_TRUE(tree.Click(pid, cell("添加新地址", "测试游戏"), 1, 5s));
  ASSERT_TRUE(tree.Find(pid, by_id("dialog", "TFrmSaveUrl"), 10s)) << "no address dialog";
  const auto game_list = tree.Find(pid, by_id("combo box", "cbbGameList"), 5s);
  ASSERT_TRUE(game_list);
  EXPECT_EQ(game_list->name, "测试游戏") << "a list shows its chosen game";
  const std::string address = Site().Base() + "/games/stellar/?zone=9";
  ASSERT_TRUE(tree.SetText(pid, by_id("text", "edtUrlName"), "测试一服", 5s));
  // The dialog's own edtUrl, not the main window's address bar of the same name.
  ASSERT_TRUE(
      tree.SetText(pid, {"text", "edtUrl", Tree::By::kId, "测试游戏", false, "combo box"}, address, 5s));
  ASSERT_TRUE(tree.Act(pid, by_id("push button", "btnOpen"), 5s));
  ASSERT_TRUE(tree.Find(pid, cell("测试一服", "测试游戏"), 10s)) << "the new address is not under its game";

  store::Database db;
  db.Open(folder_ / "MultOpenApp.dat");
  std::string game_id;
  for (const auto& game : store::SelectGamesOfCategory(db, store::kCategoryWebGame)) {
    if (game.name == "测试游戏") {
      game_id = game.id;
    }
  }
  const auto addresses = store::SelectAddressesOfGame(db, game_id);
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_EQ(addresses[0].value, address);

  // A click plays it anonymously: a tab with the game's login page.
  ASSERT_TRUE(tree.Click(pid, cell("测试一服"), 1, 5s));
  EXPECT_TRUE(tree.Find(pid, {"page tab", "星辰战纪 -", Tree::By::kNamePrefix, {}}, 30s))
      << "no tab with the game's page; tabs: " << testing::Names(tree.All(pid, "page tab"));

  // An account saved for it appears in "快速登录"; picking it opens a tab of that account.
  const std::string account = store::InsertAccount(db, addresses[0].id, "A", "VelkorCache\\A");
  store::InsertAccountField(db, account, "user", shell::EncryptValue("A", shell::LoginDataPassword()));
  ASSERT_TRUE(tree.Click(pid, cell("测试一服"), 3, 5s));
  ASSERT_TRUE(tree.Act(pid, {"menu", "快速登录", Tree::By::kName, {}}, 10s)) << "no quick-login menu";
  ASSERT_TRUE(tree.Act(pid, {"menu item", "A", Tree::By::kName, {}}, 10s)) << "the account is not listed";
  EXPECT_TRUE(tree.Find(pid, {"page tab", "[A]", Tree::By::kNamePrefix, {}}, 30s))
      << "no tab of account A; tabs: " << testing::Names(tree.All(pid, "page tab"));

  // "全部登录" with four accounts: A's tab is brought forward, the other three open, each in a host of its
  // own. (Their logins are sealed with this test's key, not the user's, so the program fills nothing here;
  // the filling is shown by the main window's test of "全部登录".)
  for (const char* name : {"B", "C", "D"}) {
    const std::string id =
        store::InsertAccount(db, addresses[0].id, name, std::string("VelkorCache\\") + name);
    store::InsertAccountField(db, id, "user", shell::EncryptValue(name, shell::LoginDataPassword()));
  }
  const std::size_t hosts_before = testing::BrowserHosts(pid).size();
  const std::size_t tabs_before = tree.All(pid, "page tab").size();
  ASSERT_TRUE(tree.Click(pid, cell("测试一服"), 3, 5s));
  ASSERT_TRUE(tree.Act(pid, {"menu", "快速登录", Tree::By::kName, {}}, 10s)) << "no quick-login menu";
  ASSERT_TRUE(tree.Act(pid, {"menu item", "全部登录", Tree::By::kName, {}}, 10s)) << "no 全部登录";
  for (const char* name : {"B", "C", "D"}) {
    const std::string tab = std::string("[") + name + "]星辰战纪";  // the caption is cut to the tab
    EXPECT_TRUE(tree.Find(pid, {"page tab", tab, Tree::By::kNamePrefix, {}}, 30s))
        << "no tab of " << name << "; tabs: " << testing::Names(tree.All(pid, "page tab"));
  }
  EXPECT_EQ(tree.All(pid, "page tab").size(), tabs_before + 3) << testing::Names(tree.All(pid, "page tab"));
  EXPECT_EQ(testing::BrowserHosts(pid).size(), hosts_before + 3) << "a host for each new account";

  EXPECT_FALSE(shell.child.TryWait());
  shell.Stop();
}

}  // namespace
}  // namespace playdock
