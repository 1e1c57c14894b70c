// The side panels of the real program as a person uses them: the mini homepage that opens its links as tabs,
// the favourites (add the page from the tab menu, see it in the panel, open it, delete it), the mini games
// and the help link. Driven through the desktop's accessibility tree against the demo site.
#include <gtest/gtest.h>

#include <thread>

#include "shell/favorites/favorite_files.h"
#include "tests/support/accessibility.h"
#include "tests/support/program.h"
#include "tests/support/screenshot.h"
#include "tests/support/targets.h"
#include "tests/support/whole_program_test.h"

namespace playdock {
namespace {

namespace fs = std::filesystem;
using namespace testing::targets;

// A control of one window: the first match after that window's own entry in the tree.
Target In(const std::string& window_role, const std::string& window, Target target) {
  target.after = window;
  target.after_role = window_role;
  return target;
}

class SidePanelsProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    user_.Set("PLAYDOCK_FORUM", Site().Base());
    user_.Set("PLAYDOCK_MINIGAME", Site().Base());
    PrepareForAPerson();
  }

  std::size_t Tabs(pid_t pid) { return tree_.All(pid, "page tab").size(); }
  bool TabsBecome(pid_t pid, std::size_t count) {
    return testing::WaitUntil([&] { return Tabs(pid) == count; }, 30s);
  }
  std::size_t NewsPages(pid_t pid) {
    std::size_t count = 0;
    for (const auto& page : tree_.All(pid, "document web")) {
      count += page.name.starts_with("Velkor新闻");
    }
    return count;
  }
  fs::path Favorites() const { return user_.Home() / ".local/share/playdock/Favorites"; }

  Tree tree_;
};

TEST_F(SidePanelsProgramTest, TheMiniHomepageFavouritesMiniGamesAndHelpEachOpenTheirPageInATab) {
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  ASSERT_TRUE(tree_.Find(pid, Page("Velkor新闻"), 30s));
  ASSERT_TRUE(TabsBecome(pid, 1));

  // The mini homepage comes up by itself with the maker's page; its links open as tabs, never as windows.
  const Target mini{"frame", "迷你主页", Tree::By::kName, {}};
  ASSERT_TRUE(tree_.WaitForShowing(pid, mini, 30s)) << "no mini homepage";
  EXPECT_EQ(tree_.Find(pid, In("frame", "迷你主页", ById("label", "lblTitle")), 5s)->name,
            "Velkor游戏盒-网页游戏专用多开浏览器 迷你主页");
  ASSERT_TRUE(tree_.Find(pid, Page("迷你主页"), 30s)) << "the mini homepage's page did not load";
  ASSERT_TRUE(tree_.Click(pid, In("document web", "迷你主页", Named("link", "最新新闻")), 1, 10s));
  EXPECT_TRUE(TabsBecome(pid, 2)) << testing::Names(tree_.All(pid, "page tab"));
  ASSERT_TRUE(tree_.Click(pid, In("document web", "迷你主页", Named("link", "本机文件")), 1, 10s));
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(Tabs(pid), 2u) << "a local file was opened: " << testing::Names(tree_.All(pid, "page tab"));
  std::vector<testing::AccessibleControl> windows;
  for (const auto& frame : tree_.All(pid, "frame")) {
    if (!frame.name.empty()) {  // the toolkit's own pop-up windows have none
      windows.push_back(frame);
    }
  }
  EXPECT_EQ(windows.size(), 2u) << "windows: " << testing::Names(windows);
  ASSERT_TRUE(tree_.Click(pid, In("frame", "迷你主页", ById("push button", "btnSysClose")), 1, 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return !tree_.Find(pid, mini, 0ms); }, 10s)) << "it stays";

  // The page of the active tab into the favourites, under a name of the person's choosing.
  const Target news_tab{"page tab", "Velkor新闻", Tree::By::kNamePrefix, {}};
  ASSERT_TRUE(tree_.Click(pid, news_tab, 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, news_tab, 3, 5s));
  ASSERT_TRUE(tree_.Click(pid, Named("menu item", "添加到收藏夹"), 1, 5s))
      << "no tab menu: " << testing::Names(tree_.All(pid, "menu item"));
  const Target name_box = In("dialog", "添加到收藏夹", ById("text", "edtName"));
  ASSERT_TRUE(tree_.WaitForShowing(pid, name_box, 10s)) << "no add dialog";
  EXPECT_EQ(tree_.Text(pid, name_box, 5s), "Velkor新闻");
  ASSERT_TRUE(tree_.SetText(pid, name_box, "我的/新闻", 5s));
  ASSERT_TRUE(tree_.Click(pid, In("dialog", "添加到收藏夹", ById("push button", "btnOK")), 1, 5s));
  ASSERT_TRUE(testing::WaitUntil([&] { return fs::exists(Favorites() / "我的_新闻.url"); }, 10s))
      << "no favourite written";
  EXPECT_EQ(shell::ReadUrlFile(Favorites() / "我的_新闻.url"), Site().Base() + "/news/");

  // Seen in the panel, and opened from there in a tab of its own.
  ASSERT_TRUE(tree_.Act(pid, ById("toggle button", "CategoryPanel4"), 5s));
  const Target favourite = In("tree table", "收藏夹", Named("table cell", "我的_新闻"));
  ASSERT_TRUE(tree_.WaitForShowing(pid, favourite, 10s))
      << "not in the panel: " << testing::Names(tree_.All(pid, "table cell"));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(testing::SaveSideBySide({testing::CaptureScreen()},
                                      fs::path(PLAYDOCK_ARTEFACTS_DIR) / "side_panels.png"));
  ASSERT_TRUE(tree_.Click(pid, favourite, 1, 5s));
  EXPECT_TRUE(TabsBecome(pid, 3)) << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(testing::WaitUntil([&] { return NewsPages(pid) == 3; }, 30s))
      << "pages: " << testing::Names(tree_.All(pid, "document web"));

  // Deleted from its menu after the question.
  ASSERT_TRUE(tree_.Click(pid, favourite, 3, 5s));
  const Target remove = Named("menu item", "删除收藏");
  ASSERT_TRUE(tree_.WaitForShowing(pid, remove, 5s)) << "no favourites menu";
  ASSERT_TRUE(tree_.Click(pid, remove, 1, 5s));
  ASSERT_TRUE(tree_.Find(pid, Named("label", "你确认删除此收藏记录？"), 10s))
      << "not asked; menu items: " << testing::Names(tree_.All(pid, "menu item"));
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnYes"), 1, 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return !tree_.Find(pid, favourite, 0ms); }, 10s)) << "still shown";
  EXPECT_FALSE(fs::exists(Favorites() / "我的_新闻.url"));

  // A mini-game category and the help link.
  ASSERT_TRUE(tree_.Act(pid, ById("toggle button", "CategoryPanel5"), 5s));
  ASSERT_TRUE(tree_.Click(pid, In("table", "小游戏", Named("table cell", "排行榜")), 1, 10s));
  EXPECT_TRUE(tree_.Find(pid, Page("排行榜"), 30s))
      << "pages: " << testing::Names(tree_.All(pid, "document web"));
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "lblGoBBS"), 1, 5s));
  EXPECT_TRUE(tree_.Find(pid, Page("打开游戏慢，不会多开，看这里"), 30s))
      << "pages: " << testing::Names(tree_.All(pid, "document web"));
  EXPECT_EQ(Tabs(pid), 5u);
  EXPECT_FALSE(shell.child.TryWait());
}

}  // namespace
}  // namespace playdock
