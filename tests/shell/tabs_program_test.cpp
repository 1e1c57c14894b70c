// The tab strip as a person uses it in the real program: three tabs, one protected, one closed by its
// button, a page that reloads by itself, a search, and the picture overview of the tabs. Driven through the
// desktop's accessibility tree against the demo site.
#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <set>
#include <thread>

#include "store/database.h"
#include "store/session_queries.h"
#include "tests/support/accessibility.h"
#include "tests/support/program.h"
#include "tests/support/screenshot.h"
#include "tests/support/targets.h"
#include "tests/support/whole_program_test.h"

namespace playdock {
namespace {

using namespace testing::targets;

constexpr const char* kTitle = "Velkor游戏盒-网页游戏专用多开浏览器";

class TabsProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    user_.Set("PLAYDOCK_SEARCH_GAME", Site().Base());
    PrepareForAPerson();
  }

  std::string Title(pid_t pid) {
    const auto label = tree_.Find(pid, ById("label", "lblTitle"), 5s);
    return label ? label->name : "";
  }
  bool TitleStartsWith(pid_t pid, const std::string& start) {
    return testing::WaitUntil([&] { return Title(pid).starts_with(start); }, 15s);
  }

  // Answers the input dialog that is up: the text typed over what it proposes, then Enter.
  void Answer(pid_t pid, const std::string& prompt, const std::string& typed, int erase = 0) {
    ASSERT_TRUE(tree_.Find(pid, Named("label", prompt), 10s)) << "not asked: " << prompt;
    ASSERT_TRUE(tree_.WaitForFocus(pid, ById("password text", "edit"), 5s) ||
                tree_.WaitForFocus(pid, ById("text", "edit"), 5s));
    ASSERT_TRUE(tree_.PressKey(kBackSpace, erase));
    ASSERT_TRUE(tree_.Type(typed));
    ASSERT_TRUE(tree_.PressKey(kReturn));
    ASSERT_TRUE(testing::WaitUntil([&] { return !tree_.Find(pid, Named("label", prompt), 0ms); }, 10s));
  }

  Tree tree_;
};

TEST_F(TabsProgramTest, ProtectCloseRefreshSearchAndTheOverviewOfThreeTabs) {
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  // The program opens with the maker's news in a first tab.
  ASSERT_TRUE(tree_.Find(pid, Page("Velkor新闻"), 30s));
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));
  EXPECT_TRUE(TitleStartsWith(pid, std::string("Velkor新闻-") + kTitle)) << Title(pid);

  // Three tabs: that news page, a game from the catalogue, a page typed into the bar.
  ASSERT_TRUE(tree_.Click(pid, {"table cell", "一区 晨曦", Tree::By::kName, {}}, 1, 30s));
  ASSERT_TRUE(tree_.Find(pid, Page("星辰战纪 - 登录"), 30s));
  ASSERT_TRUE(tree_.Click(pid, ById("text", "edtUrl"), 1, 5s));
  ASSERT_TRUE(tree_.WaitForFocus(pid, ById("text", "edtUrl"), 5s));
  ASSERT_TRUE(tree_.Type(Site().Base() + "/status"));
  ASSERT_TRUE(tree_.PressKey(kReturn));
  ASSERT_TRUE(tree_.Find(pid, Page("服务器状态"), 30s))
      << "the bar holds \"" << tree_.Text(pid, ById("text", "edtUrl"), 1s).value_or("?")
      << "\"; tabs: " << testing::Names(tree_.All(pid, "page tab"))
      << "; pages: " << testing::Names(tree_.All(pid, "document web"));
  ASSERT_EQ(tree_.All(pid, "page tab").size(), 3u) << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(TitleStartsWith(pid, "服务器状态 第")) << Title(pid);

  // The news tab protected with "1234" from its menu.
  ASSERT_TRUE(tree_.Click(pid, Tab("Velkor新闻"), 1, 5s));
  ASSERT_TRUE(TitleStartsWith(pid, std::string("Velkor新闻-") + kTitle)) << Title(pid);
  ASSERT_TRUE(tree_.Click(pid, Tab("Velkor新闻"), 3, 5s));
  ASSERT_TRUE(tree_.Click(pid, Named("check menu item", "保护标签页"), 1, 5s)) << "no tab menu";
  ASSERT_NO_FATAL_FAILURE(Answer(pid, "请输入保护密码", "1234"));

  // Away and back: the password is asked; a wrong one keeps the other tab, the right one switches.
  ASSERT_TRUE(tree_.Click(pid, Tab("星辰战纪"), 1, 5s));
  ASSERT_TRUE(TitleStartsWith(pid, "星辰战纪")) << Title(pid);
  ASSERT_TRUE(tree_.Click(pid, Tab("Velkor新闻"), 1, 5s));
  ASSERT_NO_FATAL_FAILURE(Answer(pid, "请输入解除保护的密码", "4321"));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Title(pid).starts_with("星辰战纪")) << "a wrong password switched to " << Title(pid);
  ASSERT_TRUE(tree_.Click(pid, Tab("Velkor新闻"), 1, 5s));
  ASSERT_NO_FATAL_FAILURE(Answer(pid, "请输入解除保护的密码", "1234"));
  EXPECT_TRUE(TitleStartsWith(pid, "Velkor新闻")) << Title(pid);

  // Closed by its button: the tab before it comes to the front.
  // The close button follows the caption of the active tab; the tree shows the caption only.
  Target close_button = Tab("Velkor新闻");
  close_button.beyond_right = 17;
  ASSERT_TRUE(tree_.Click(pid, close_button, 1, 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return tree_.All(pid, "page tab").size() == 2; }, 10s))
      << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(TitleStartsWith(pid, "星辰战纪")) << Title(pid);

  // The status board reloads every ten seconds once asked to.
  ASSERT_TRUE(tree_.Click(pid, Tab("服务器状态"), 1, 5s));
  ASSERT_TRUE(TitleStartsWith(pid, "服务器状态")) << Title(pid);
  const std::string before = tree_.Find(pid, Page("服务器状态 第"), 5s)->name;
  ASSERT_TRUE(tree_.Click(pid, Named("push button", "页面自动刷新设置"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, Named("check menu item", "自定义（秒）：60"), 1, 5s)) << "no refresh menu";
  ASSERT_NO_FATAL_FAILURE(Answer(pid, "间隔不能小于10秒", "10", 2));
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        const auto page = tree_.Find(pid, Page("服务器状态 第"), 1s);
        return page && page->name != before;
      },
      40s))
      << "still " << before;

  // A search with characters that mean something in an address.
  ASSERT_TRUE(tree_.SetText(pid, ById("text", "edtSearch"), "龙城&霸业 #1+张三", 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("text", "edtSearch"), 1, 5s));
  ASSERT_TRUE(tree_.WaitForFocus(pid, ById("text", "edtSearch"), 5s));
  ASSERT_TRUE(tree_.PressKey(kReturn));
  EXPECT_TRUE(tree_.Find(pid, Page("游戏搜索：龙城&霸业 #1+张三"), 30s))
      << "pages: " << testing::Names(tree_.All(pid, "document web"));

  // The nine-cell overview: a cell per tab with its picture; a cell brings its tab to the front.
  ASSERT_TRUE(tree_.Click(pid, Named("push button", "9格显示"), 1, 5s));
  ASSERT_TRUE(tree_.WaitForShowing(pid, ById("push button", "img3"), 10s)) << "no overview";
  EXPECT_EQ(tree_.Find(pid, ById("push button", "img4"), 1s)->name, "4") << "a cell without a tab";
  EXPECT_EQ(tree_.Find(pid, ById("push button", "img1"), 1s)->name.substr(0, 12), "星辰战纪");
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(testing::SaveSideBySide({testing::CaptureScreen()},
                                      std::filesystem::path(PLAYDOCK_ARTEFACTS_DIR) / "tab_overview.png"));
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "img1"), 1, 5s));
  EXPECT_TRUE(TitleStartsWith(pid, "星辰战纪")) << Title(pid);
  EXPECT_TRUE(
      testing::WaitUntil([&] { return !tree_.WaitForShowing(pid, ById("push button", "img1"), 0ms); }, 5s))
      << "the overview stays";
  EXPECT_TRUE(tree_.WaitForShowing(pid, ById("push button", "img82"), 5s)) << "no strip with the other tabs";
}

// The game opens in the spare host the program keeps. That host crashes while the news stays open: the
// game's tab says so in place of its page, the program goes on, and "重新载入" brings the game back in a
// new host.
TEST_F(TabsProgramTest, ACrashedPageSaysSoAndComesBackWithItsReloadButton) {
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  ASSERT_TRUE(tree_.Find(pid, Page("Velkor新闻"), 30s));
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));
  const std::set<pid_t> news_host = testing::BrowserHosts(pid);
  // Once the start has rested, a spare host waits for the next open, for as long as it takes.
  std::set<pid_t> spare;
  ASSERT_TRUE(testing::WaitUntil([&] { return (spare = testing::SpareHosts(pid)).size() == 1; }, 20s))
      << "no spare host";
  std::this_thread::sleep_for(3500ms);  // three ticks of its watchdog
  ASSERT_EQ(testing::SpareHosts(pid), spare) << "the spare host ended while it waited";

  ASSERT_TRUE(tree_.Click(pid, {"table cell", "一区 晨曦", Tree::By::kName, {}}, 1, 30s));
  ASSERT_TRUE(tree_.Find(pid, Page("星辰战纪 - 登录"), 30s));
  ASSERT_TRUE(TitleStartsWith(pid, "星辰战纪")) << "the page has completed in its tab: " << Title(pid);
  std::set<pid_t> game_host = testing::BrowserHosts(pid);
  for (const pid_t host : news_host) {
    game_host.erase(host);
  }
  ASSERT_EQ(game_host, spare) << "the game did not open in the spare host";

  ASSERT_EQ(kill(*game_host.begin(), SIGKILL), 0);
  const auto reason = tree_.Find(pid, ById("label", "lblPageLost"), 15s);
  ASSERT_TRUE(reason) << "the tab does not say what happened";
  EXPECT_EQ(reason->name, "此页面意外关闭了");
  EXPECT_TRUE(TitleStartsWith(pid, "星辰战纪")) << "the tab stays: " << Title(pid);
  ASSERT_EQ(tree_.All(pid, "page tab").size(), 2u) << testing::Names(tree_.All(pid, "page tab"));

  // The rest of the program answers: the news comes to the front and back. On a loaded desktop a click
  // may come before the window is ready for it, and is then given again.
  const auto click_until = [&](const Target& target, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (tree_.Click(pid, target, 1, 5s) && testing::WaitUntil(done, 10s)) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(click_until(Tab("Velkor新闻"), [&] { return Title(pid).starts_with("Velkor新闻"); }))
      << Title(pid);
  EXPECT_TRUE(click_until(Tab("星辰战纪"), [&] { return Title(pid).starts_with("星辰战纪"); })) << Title(pid);

  EXPECT_TRUE(click_until(Named("push button", "重新载入"),
                          [&] { return static_cast<bool>(tree_.Find(pid, Page("星辰战纪 - 登录"), 1s)); }))
      << "pages: " << testing::Names(tree_.All(pid, "document web"));
  EXPECT_TRUE(
      testing::WaitUntil([&] { return !tree_.WaitForShowing(pid, ById("label", "lblPageLost"), 0ms); }, 5s))
      << "the tab still says its page was lost";
}

// A page that plays music shows a speaker on its tab, beside the close button: a click mutes that tab alone,
// as its menu's "静音" then shows, and "静音" turns it on again; "只播放当前页面的声音" in "设置" is offered
// and kept.
TEST_F(TabsProgramTest, ATabsSpeakerMutesItAndTheSoundSettingIsKept) {
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  ASSERT_TRUE(tree_.Find(pid, Page("Velkor新闻"), 30s));
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));

  ASSERT_TRUE(tree_.Click(pid, ById("text", "edtUrl"), 1, 5s));
  ASSERT_TRUE(tree_.WaitForFocus(pid, ById("text", "edtUrl"), 5s));
  ASSERT_TRUE(tree_.Type(Site().Base() + "/music"));
  ASSERT_TRUE(tree_.PressKey(kReturn));
  ASSERT_TRUE(tree_.Find(pid, Page("背景音乐"), 30s))
      << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  const auto mute_item = [] { return Target{"check menu item", "NMute", Tree::By::kId, {}}; };
  const auto muted_in_menu = [&]() -> std::optional<bool> {
    if (!tree_.Click(pid, Tab("背景音乐"), 3, 5s)) {
      return std::nullopt;
    }
    const auto checked = tree_.Checked(pid, mute_item(), 5s);
    tree_.PressKey(kEscape);
    return checked;
  };
  EXPECT_EQ(muted_in_menu(), false);
  // The speaker shows once the music plays; the tree shows the caption only, so it is clicked where it is
  // drawn: just right of the caption, before the close button.
  std::this_thread::sleep_for(3s);
  Target speaker = Tab("背景音乐");
  speaker.beyond_right = 12;
  ASSERT_TRUE(tree_.Click(pid, speaker, 1, 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return muted_in_menu() == true; }, 10s)) << "the speaker did not mute";
  ASSERT_EQ(tree_.All(pid, "page tab").size(), 2u) << "the click closed the tab: no speaker";
  ASSERT_TRUE(tree_.Click(pid, Tab("背景音乐"), 3, 5s));
  ASSERT_TRUE(tree_.Act(pid, mute_item(), 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return muted_in_menu() == false; }, 10s)) << "静音 did not turn it on";

  // "设置": the sound of the active tab only.
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnBigICON"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("menu item", "N15"), 1, 5s));
  ASSERT_TRUE(tree_.Find(pid, ById("dialog", "TFrmCloseType"), 10s)) << "no settings dialog";
  const auto restore = tree_.Find(pid, ById("radio button", "rbRestore"), 5s);
  ASSERT_TRUE(restore);
  EXPECT_EQ(restore->name, "恢复上次的页面");
  const auto only_active = tree_.Find(pid, ById("check box", "chkActiveSoundOnly"), 5s);
  ASSERT_TRUE(only_active);
  EXPECT_EQ(only_active->name, "只播放当前页面的声音");
  ASSERT_TRUE(tree_.Click(pid, ById("check box", "chkActiveSoundOnly"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnOK"), 1, 5s));
  ASSERT_TRUE(
      testing::WaitUntil([&] { return !tree_.Find(pid, ById("dialog", "TFrmCloseType"), 0ms); }, 10s));
  store::Database db;
  db.Open(folder_.Path() / "MultOpenApp.dat");
  EXPECT_TRUE(testing::WaitUntil([&] { return store::ReadActiveSoundOnly(db); }, 5s)) << "not kept";
}

}  // namespace
}  // namespace playdock
