// Several accounts of one game logged in side by side: the real main window, real hosts, real pages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <set>

#include "host/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/processes.h"
#include "shell/accounts/login_data.h"
#include "shell/tabs/lost_page_panel.h"
#include "shell/window/main_window.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/day_number.h"
#include "store/history_queries.h"
#include "tests/host/host_fixture.h"
#include "tests/shell/multi_account_fixture.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/test_database.h"

namespace playdock::testing {
namespace {

TEST_F(MultiAccountTest, TwoAccountsOfOneGameStayLoggedInSideBySideAndAfterARestart) {
  N_TRzTabSheet& a = Open(account_a_);
  N_TRzTabSheet& b = Open(account_b_);
  EXPECT_NE(a.WebControl().HostPid(), b.WebControl().HostPid());
  EXPECT_EQ(a.GameUrlID, node_.id);
  EXPECT_TRUE(std::filesystem::is_directory(ProfileRoot() / "VelkorCache" / "A"));
  EXPECT_TRUE(std::filesystem::is_directory(ProfileRoot() / "VelkorCache" / "B"));

  // The first completed page gets the account's fields, once.
  ASSERT_TRUE(WaitForHint(a, "[A]星辰战纪 - 登录"));
  ASSERT_TRUE(WaitForHint(b, "[B]星辰战纪 - 登录"));
  EXPECT_FALSE(a.LoginAcc);
  EXPECT_EQ(FieldValue(a, "user"), "A");
  EXPECT_EQ(FieldValue(a, "pwd"), "pa");
  EXPECT_EQ(FieldValue(b, "user"), "B");
  a.WebControl().WebRefresh(a.TabHandle());
  ASSERT_TRUE(WaitFor([&] { return FieldValue(a, "user").empty(); }));
  WaitFor([] { return false; }, std::chrono::milliseconds(1000));
  EXPECT_EQ(FieldValue(a, "user"), "") << "a reload must not fill the fields again";

  // The user presses "登录" in both tabs.
  a.WebControl().Navigate(a.TabHandle(), Site().Base() + "/games/stellar/login", "user=A&pwd=pa&zone=1");
  b.WebControl().Navigate(b.TabHandle(), Site().Base() + "/games/stellar/login", "user=B&pwd=pb&zone=1");
  ASSERT_TRUE(WaitForHint(a, "[A]logged in as A"));
  ASSERT_TRUE(WaitForHint(b, "[B]logged in as B"));
  a.WebControl().WebRefresh(a.TabHandle());
  b.WebControl().WebRefresh(b.TabHandle());
  WaitFor([] { return false; }, std::chrono::milliseconds(1500));
  EXPECT_EQ(a.Hint(), "[A]logged in as A");
  EXPECT_EQ(b.Hint(), "[B]logged in as B");

  // The same account opened again shares the account's folder, hence its login.
  N_TRzTabSheet& a_again = Open(account_a_);
  EXPECT_NE(a_again.WebControl().HostPid(), a.WebControl().HostPid());
  EXPECT_TRUE(WaitForHint(a_again, "[A]logged in as A"));

  StopShell();
  StartShell();
  N_TRzTabSheet& a2 = Open(account_a_);
  N_TRzTabSheet& b2 = Open(account_b_);
  EXPECT_TRUE(WaitForHint(a2, "[A]logged in as A"));
  EXPECT_TRUE(WaitForHint(b2, "[B]logged in as B"));
}

// Three accounts side by side; one account's host crashes (killed from outside) or hangs (stopped). The
// shell and the other two go on; the lost tab stays, says what happened, and loads its page again in a
// new host of the same account.
TEST_F(MultiAccountTest, ALostHostLeavesTheOtherAccountsAloneAndItsTabReloadsIntoTheSameAccount) {
  const std::string account_c = AddAccount("C", "pc");
  std::vector<N_TRzTabSheet*> tabs;
  for (const auto& [id, name] : {std::pair{account_a_, "A"}, {account_b_, "B"}, {account_c, "C"}}) {
    N_TRzTabSheet& tab = Open(id);
    tab.WebControl().Navigate(tab.TabHandle(), Site().Base() + "/games/stellar/login",
                              std::string("user=") + name + "&pwd=p&zone=1");
    ASSERT_TRUE(WaitForHint(tab, std::string("[") + name + "]logged in as " + name));
    tabs.push_back(&tab);
  }
  N_TRzTabSheet& a = *tabs[0];
  N_TRzTabSheet& b = *tabs[1];
  N_TRzTabSheet& c = *tabs[2];
  const std::string b_url = Site().Base() + "/games/stellar/?zone=1";
  const auto title_of = [](N_TRzTabSheet& tab) {
    try {
      return tab.WebControl().WebTitle(tab.TabHandle());
    } catch (const host::WebControlError& error) {
      return std::string("<") + error.what() + ">";
    }
  };

  struct Case {
    const char* what;
    int signal;
    const char* reason;
  };
  for (const Case& lost :
       {Case{"crashed", SIGKILL, shell::kPageCrashedText}, Case{"hung", SIGSTOP, shell::kPageHungText}}) {
    SCOPED_TRACE(lost.what);
    ASSERT_TRUE(main_->Tabs().ActivateTab(a));
    const pid_t b_host = b.WebControl().HostPid();
    std::vector<pid_t> b_processes = platform::Descendants(b_host);
    b_processes.push_back(b_host);
    ASSERT_EQ(kill(b_host, lost.signal), 0);
    if (lost.signal == SIGKILL) {
      // Noticed without anybody calling the host.
      EXPECT_TRUE(WaitFor([&] { return b.PageLost(); }, std::chrono::seconds(5)));
      EXPECT_TRUE(main_->Tabs().ActivateTab(b));
    } else {
      // Noticed by the first call that gets no answer: the switch to the tab shows it its window.
      EXPECT_TRUE(main_->Tabs().ActivateTab(b));
      EXPECT_TRUE(WaitFor([&] { return b.PageLost(); }, host::kHostAnswerLimit * 3));
    }
    WaitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(main_->Tabs().Count(), 3) << "the lost tab stays";
    EXPECT_EQ(main_->Tabs().Active(), &b);
    EXPECT_EQ(b.get_visible_child(), &b.LostPanel());
    EXPECT_EQ(b.LostPanel().Reason().get_text(), lost.reason);
    EXPECT_EQ(b.LostPanel().ReloadButton().get_label(), shell::kReloadPageText);
    EXPECT_EQ(main_->Tabs().ActiveUrl(), b_url) << "the address bar keeps the lost page's address";
    EXPECT_TRUE(
        WaitFor([&] { return std::ranges::all_of(b_processes, [](pid_t pid) { return HasEnded(pid); }); },
                std::chrono::seconds(5)))
        << "nothing of the lost host is left";

    // The others answer, switch and reload as before.
    EXPECT_EQ(title_of(a), "logged in as A");
    EXPECT_EQ(title_of(c), "logged in as C");
    EXPECT_TRUE(main_->Tabs().ActivateTab(c));
    EXPECT_EQ(main_->Tabs().ActiveUrl(), b_url);  // the same address, of the other account
    c.WebControl().WebRefresh(c.TabHandle());
    EXPECT_EQ(title_of(c), "logged in as C");
    ASSERT_TRUE(main_->Tabs().ActivateTab(b));

    b.LostPanel().ReloadButton().clicked();
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_);
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache_);
    ASSERT_FALSE(b.PageLost());
    EXPECT_EQ(b.get_visible_child(), &b.PageSocket());
    const pid_t new_host = b.WebControl().HostPid();
    hosts_seen_.insert(new_host);
    EXPECT_NE(new_host, b_host);
    EXPECT_TRUE(WaitFor([&] { return title_of(b) == "logged in as B"; }))
        << "the account's own login, from its folder: " << title_of(b);
    EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(b.PageSocket().get_plug_window()); }))
        << "the new host shows its page in the tab";
    EXPECT_EQ(b.WebControl().WebUrl(b.TabHandle()), b_url);
  }
}

TEST_F(MultiAccountTest, AnonymousOpensGetFoldersOfTheirOwnUnlessTheyNameOne) {
  main_->Opener().OpenGame(node_, &game_, "");
  WaitFor([] { return false; }, std::chrono::milliseconds(20));  // a later tick
  main_->Opener().OpenGame(node_, &game_, "{not an account of this address}");
  N_TRzTabSheet& plain = main_->Opener().OpenGame(Site().Base() + "/news/", "", "");
  main_->Opener().OpenGame(Site().Base() + "/ee/top.htm", "", "FlashGame");
  main_->Opener().OpenGame(Site().Base() + "/down/sort/680/680_1.htm", "", "FlashGame");
  EXPECT_EQ(plain.GameUrlID, "0");
  EXPECT_FALSE(plain.LoginAcc);

  std::set<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(ProfileRoot() / "VelkorCache")) {
    folders.insert(entry.path().filename().string());
  }
  EXPECT_EQ(folders.size(), 4u) << "three fresh folders and one shared one";
  EXPECT_EQ(folders.count("AppTempFlashGame"), 1u);
  for (const auto& folder : folders) {
    EXPECT_EQ(folder.rfind("AppTemp", 0), 0u) << folder;
  }
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_);
  EXPECT_EQ(main_->Tabs().Count(), 5);
}

TEST_F(MultiAccountTest, AccountNamesThatLeaveTheCacheFolderAreRefused) {
  for (const std::string name : {"../x", "/etc", "a/../../b"}) {
    const std::string id = store::InsertAccount(db_, node_.id, name, "VelkorCache\\" + name);
    EXPECT_THROW(main_->Opener().OpenGame(node_, &game_, id), startup::ProfileNameError) << name;
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_) << name;
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache_) << name;
  }
  EXPECT_EQ(main_->Tabs().Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(ProfileRoot() / "x"));
  EXPECT_FALSE(std::filesystem::exists(ProfileRoot() / "b"));
  EXPECT_FALSE(std::filesystem::exists(ProfileRoot() / "VelkorCache" / "etc"));
}

TEST_F(MultiAccountTest, AFailedOpenOrReloadStillRestoresTheSettings) {
  N_TRzTabSheet& lost = Open(account_b_);
  HostTest::KillHost(lost.WebControl().HostPid());
  ASSERT_TRUE(WaitFor([&] { return lost.PageLost(); }));

  auto registry = platform::UserRegistry::ForCurrentUser();
  platform::UnregisterLocalServer(registry, host::WebControlClass());
  EXPECT_THROW(main_->Opener().OpenGame(node_, &game_, account_a_), host::WebControlError);
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_);
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache_);
  EXPECT_EQ(main_->Tabs().Count(), 2) << "the tab that failed stays in the strip";

  // No host to reload into: the tab stays lost and says why.
  lost.LostPanel().ReloadButton().clicked();
  EXPECT_TRUE(lost.PageLost());
  EXPECT_EQ(lost.get_visible_child(), &lost.LostPanel());
  EXPECT_NE(lost.LostPanel().Detail().get_text().find("重新载入失败：Class not registered"),
            std::string::npos)
      << lost.LostPanel().Detail().get_text();
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_);
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache_);
}

TEST_F(MultiAccountTest, TitlesAreCutToTheTabAndPopupsOpenAsInactiveTabsOfTheSameHost) {
  N_TRzTabSheet& tab = main_->Opener().OpenGame(Site().Base() + "/games/stellar/popup?auto=1", "", "");
  EXPECT_EQ(tab.Caption(), "载入中");
  N_TRzTabSheet* popup = nullptr;
  std::string first_caption;
  ASSERT_TRUE(WaitFor([&] {
    if (main_->Tabs().Count() < 2) {
      return false;
    }
    popup = main_->Tabs().At(1);
    first_caption = popup != nullptr ? popup->Caption() : "";
    return true;
  }));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(first_caption, "载入中") << "until its page completes";
  EXPECT_EQ(main_->Tabs().ActiveIndex(), 0) << "the pop-up's tab is not activated";
  EXPECT_EQ(popup->SharedWebControl(), tab.SharedWebControl()) << "no host of its own";
  EXPECT_EQ(popup->GameUrlID, "0") << "a pop-up belongs to its opener's address";
  ASSERT_TRUE(WaitForHint(*popup, "child window of anonymous"));

  ASSERT_TRUE(WaitForHint(tab, "popups of anonymous"));
  const std::string& caption = tab.Caption();
  ASSERT_GE(caption.size(), 2u);
  EXPECT_EQ(caption.substr(caption.size() - 2), "..");
  const std::string prefix = caption.substr(0, caption.size() - 2);
  EXPECT_GT(tab.TextWidth(prefix), shell::CaptionLimit(shell::kTabWidth));
  EXPECT_LE(tab.TextWidth(prefix.substr(0, prefix.size() - 1)), shell::CaptionLimit(shell::kTabWidth));
  EXPECT_EQ(main_->TitleText(), std::string("popups of anonymous-") + shell::kTitleText)
      << "the active tab's full title";

  tab.SetHint("短");
  shell::FitTabCaption(tab, {});
  EXPECT_EQ(tab.Caption(), "短");

  // Closing the opener leaves the pop-up working in the same host.
  main_->Tabs().Close(tab);
  EXPECT_EQ(popup->WebControl().WebTitle(popup->TabHandle()), "child window of anonymous");
}

TEST_F(MultiAccountTest, QuickLoginOpensTheContextNodeWithTheChosenAccount) {
  EXPECT_EQ(main_->Opener().QuickLoginItemClick(std::nullopt, account_a_), nullptr);
  N_TRzTabSheet* tab = main_->Opener().QuickLoginItemClick(shell::ContextNode{node_, game_}, account_b_);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->LoginUser, "B");
  EXPECT_EQ(tab->LoginInfo, "user=B\rpwd=pb");
  EXPECT_TRUE(std::filesystem::is_directory(ProfileRoot() / "VelkorCache" / "B"));
  const auto today = store::SelectHistoryOfDay(db_, store::TodayDayNumber(), 0);
  ASSERT_EQ(today.size(), 1u);
  EXPECT_EQ(today[0].value, "星辰战纪-一区");
}

TEST_F(MultiAccountTest, ATabWithARefreshIntervalReloadsItsPage) {
  N_TRzTabSheet& tab = main_->Opener().OpenGame(Site().Base() + "/games/stellar/clock", "", "");
  ASSERT_TRUE(WaitFor([&] { return tab.Hint().rfind("loaded at ", 0) == 0; }));
  const std::string first = tab.Hint();
  tab.SetRefreshInterval(300);
  EXPECT_TRUE(WaitFor([&] { return tab.Hint() != first && tab.Hint().rfind("loaded at ", 0) == 0; },
                      std::chrono::seconds(10)));
  const std::string second = tab.Hint();
  tab.SetRefreshInterval(std::nullopt);
  WaitFor([] { return false; }, std::chrono::milliseconds(1200));
  const std::string settled = tab.Hint();
  WaitFor([] { return false; }, std::chrono::milliseconds(1200));
  EXPECT_EQ(tab.Hint(), settled) << "no refresh once the interval is off";
}

TEST(CaptionLimit, FollowsTheTabWidth) {
  EXPECT_EQ(shell::CaptionLimit(130), 60);
  EXPECT_EQ(shell::CaptionLimit(101), 45);
  EXPECT_EQ(shell::CaptionLimit(100), 30);
  EXPECT_EQ(shell::CaptionLimit(60), 10);
  EXPECT_EQ(shell::CaptionLimit(59), -1);
}

}  // namespace
}  // namespace playdock::testing
