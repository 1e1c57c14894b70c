// Pages nobody looks at: the real main window with real hosts showing an animated page from a loopback
// server, which reports whether the engine takes it for shown and how much it draws. A page is shown only
// while its tab is the active one, the window is on the screen and the overview does not cover it; an
// account set to run in the background is shown wherever its tab is.
#include <gtest/gtest.h>

#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/shell/system_tray.h"
#include "tests/support/frame_reports.h"

namespace playdock::testing {
namespace {

using namespace std::chrono_literals;
using shell::N_TRzTabSheet;

class HiddenPagesTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    ServeAnimatedPage(server_);
  }

  N_TRzTabSheet& OpenPage(const std::string& page) {
    N_TRzTabSheet& tab = *main_->Opener().OpenGame(server_.Url("/anim?" + page), "", "");
    EXPECT_TRUE(Reported(page, [](const FrameReport& r) { return r.ticks > 0; }))
        << page << " never reported";
    return tab;
  }

  bool Reported(const std::string& page, const std::function<bool(const FrameReport&)>& wanted,
                std::chrono::milliseconds limit = 10s) {
    return WaitForReport(server_, page, wanted, limit);
  }
  // The page says it is visible and draws (20 frames more than it had).
  bool Draws(const std::string& page) {
    const auto now = LatestReport(server_, page);
    const long frames = now ? now->frames : 0;
    return Reported(page,
                    [&](const FrameReport& r) { return r.state == "visible" && r.frames > frames + 20; });
  }
  // The page says it is hidden and draws nothing over the next two seconds, while its timer runs on.
  ::testing::AssertionResult Sleeps(const std::string& page) {
    if (!Reported(page, [](const FrameReport& r) { return r.state == "hidden"; })) {
      return ::testing::AssertionFailure() << page << " is not hidden";
    }
    const FrameReport hidden = *LatestReport(server_, page);
    WaitFor([] { return false; }, 2s);
    const FrameReport later = *LatestReport(server_, page);
    if (later.frames > hidden.frames + 1 || later.state != "hidden") {
      return ::testing::AssertionFailure()
             << page << " drew " << later.frames - hidden.frames << " frames hidden";
    }
    if (later.ticks < hidden.ticks + 1) {
      return ::testing::AssertionFailure() << page << "'s timer stopped";
    }
    return ::testing::AssertionSuccess();
  }

  RecordingServer server_;
};

TEST_F(HiddenPagesTest, OnlyTheActiveTabsPageDrawsAndSwitchingTabsSwapsThem) {
  N_TRzTabSheet& first = OpenPage("first");
  EXPECT_TRUE(Draws("first"));
  OpenPage("second");  // the new tab is the active one
  EXPECT_TRUE(Draws("second"));
  EXPECT_TRUE(Sleeps("first"));

  ASSERT_TRUE(main_->Tabs().ActivateTab(first));
  EXPECT_TRUE(Draws("first"));
  EXPECT_TRUE(Sleeps("second"));
  EXPECT_EQ(main_->Visibility().Told(first), std::optional<bool>(true));
}

TEST_F(HiddenPagesTest, APagesNewWindowOpensBehindItsOpenerAndIsHiddenUntilItsTabIsShown) {
  server_.Serve("/opener", "<title>opener</title><script>window.open('/anim?popup');</script>", 200,
                "text/html");
  main_->Opener().OpenGame(server_.Url("/opener"), "", "");
  ASSERT_TRUE(WaitFor([&] { return main_->Tabs().Count() == 2; }));
  N_TRzTabSheet* popup = main_->Tabs().At(1);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(main_->Tabs().IsActive(*popup));
  // Loaded (the picture taken at the load's end lets it draw a frame or two), it sleeps.
  ASSERT_TRUE(WaitFor([&] { return popup->Hint() == "动画"; }));
  const long loaded = LatestReport(server_, "popup")->ticks;
  ASSERT_TRUE(Reported("popup", [&](const FrameReport& r) { return r.ticks >= loaded + 2; }));
  EXPECT_TRUE(Sleeps("popup"));

  ASSERT_TRUE(main_->Tabs().ActivateTab(*popup));
  EXPECT_TRUE(Draws("popup"));
}

TEST_F(HiddenPagesTest, MinimisedToTheTrayThePageIsHiddenAndBackInTheWindowItDrawsAgain) {
  OpenPage("played");
  ASSERT_TRUE(Draws("played"));
  SystemTray tray;
  ASSERT_TRUE(WaitFor([&] { return main_->TrayIcon().Current() == shell::Tray::Kind::kStatusIcon; }, 10s))
      << "the icon did not get into the tray";

  main_->Frame().MinButton().clicked();
  ASSERT_FALSE(main_->get_visible());
  EXPECT_TRUE(Sleeps("played"));
  main_->Keys().signal_tray_key().emit();
  ASSERT_TRUE(main_->get_visible());
  EXPECT_TRUE(Draws("played"));

  // Minimised by the window manager (a task bar button) it goes into the tray as well.
  main_->iconify();
  EXPECT_TRUE(Sleeps("played"));
  main_->TrayIcon().RestoreApp();
  EXPECT_TRUE(Draws("played"));
  // It stays: a window hidden while minimised used to be mapped minimised again, straight into the tray.
  WaitFor([] { return false; }, 1s);
  EXPECT_TRUE(main_->get_visible());
}

TEST_F(HiddenPagesTest, WithoutATrayMinimisedToTheTaskBarThePageIsHiddenUntilTheWindowIsBack) {
  OpenPage("played");
  ASSERT_TRUE(Draws("played"));
  ASSERT_EQ(main_->TrayIcon().Current(), shell::Tray::Kind::kTaskBar);
  main_->Frame().MinButton().clicked();
  ASSERT_TRUE(
      WaitFor([&] { return (main_->get_window()->get_state() & Gdk::WINDOW_STATE_ICONIFIED) != 0; }, 5s));
  EXPECT_TRUE(Sleeps("played"));
  main_->Keys().signal_tray_key().emit();
  EXPECT_TRUE(Draws("played"));
}

TEST_F(HiddenPagesTest, TheOverviewOverThePagesHidesThemAndItsCellShowsTheChosenOne) {
  N_TRzTabSheet& first = OpenPage("first");
  OpenPage("second");
  ASSERT_TRUE(Draws("second"));
  main_->Overview().spSC9Click();
  ASSERT_TRUE(main_->Overview().GridShown());
  // Behind the grid the pages are hidden and draw only the two frames of each new picture of their cell:
  // with two cells in turn, at most three pictures each in two seconds.
  const long pictured = 2 * (2000 / (2 * static_cast<long>(shell::kCellRefreshStepMs)) + 1) + 1;
  for (const char* page : {"second", "first"}) {
    ASSERT_TRUE(Reported(page, [](const FrameReport& r) { return r.state == "hidden"; })) << page;
    const long before = LatestReport(server_, page)->frames;
    WaitFor([] { return false; }, 2s);
    EXPECT_LE(LatestReport(server_, page)->frames - before, pictured) << page << " draws behind the grid";
  }

  ASSERT_EQ(main_->Overview().TabOf(main_->Overview().GridCell(0)), &first);
  main_->Overview().img1Click(main_->Overview().GridCell(0));
  EXPECT_FALSE(main_->Overview().GridShown());
  EXPECT_TRUE(Draws("first"));
}

TEST_F(HiddenPagesTest, AnAccountSetToRunInTheBackgroundDrawsBehindOtherTabsAndWhileMinimised) {
  const std::string game = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
  const std::string url = server_.Url("/anim?account");
  const shell::TreeNodeRecord game_node{game, "星辰战纪", "", "", "", 0};
  const shell::TreeNodeRecord address{store::InsertAddress(db_, game, "一区", url), "一区", "", url, game, 1};
  const std::string account = store::InsertAccount(db_, address.id, "A", "VelkorCache\\A");
  store::SetAccountRunsInBackground(db_, account, true);

  N_TRzTabSheet& tab = *main_->Opener().OpenGame(address, &game_node, account);
  EXPECT_TRUE(tab.State().RunsInBackground);
  ASSERT_TRUE(Draws("account"));
  OpenPage("front");
  EXPECT_TRUE(Draws("front"));
  EXPECT_TRUE(Draws("account")) << "behind another tab";
  main_->iconify();
  EXPECT_TRUE(Sleeps("front"));
  EXPECT_TRUE(Draws("account")) << "while the window is minimised";
  main_->deiconify();
  ASSERT_TRUE(Draws("front"));

  // Switched off in the account manager, its page behind the active tab is hidden at once.
  store::SetAccountRunsInBackground(db_, account, false);
  main_->BackgroundRunChanged(account, false);
  EXPECT_FALSE(tab.State().RunsInBackground);
  EXPECT_TRUE(Sleeps("account"));
}

}  // namespace
}  // namespace playdock::testing
