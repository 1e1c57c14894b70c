// Several accounts of one game logged in side by side: the real main window, real hosts, real pages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <set>

#include "host/contract/web_control_class.h"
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
#include "tests/support/recording_server.h"
#include "tests/support/test_database.h"

namespace playdock::testing {
namespace {

TEST_F(MultiAccountTest, TwoAccountsOfOneGameStayLoggedInSideBySideAndAfterARestart) {
  N_TRzTabSheet& a = Open(account_a_);
  N_TRzTabSheet& b = Open(account_b_);
  EXPECT_NE(a.WebControl().HostPid(), b.WebControl().HostPid());
  EXPECT_EQ(a.State().GameUrlID, node_.id);
  EXPECT_TRUE(std::filesystem::is_directory(ProfileRoot() / "VelkorCache" / "A"));
  EXPECT_TRUE(std::filesystem::is_directory(ProfileRoot() / "VelkorCache" / "B"));

  // The first completed page gets the account's fields, once (from idle, after its handlers).
  ASSERT_TRUE(WaitForHint(a, "[A]星辰战纪 - 登录"));
  ASSERT_TRUE(WaitForHint(b, "[B]星辰战纪 - 登录"));
  ASSERT_TRUE(WaitFor([&] { return !a.State().LoginAcc && !b.State().LoginAcc; }));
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

  // The same account opened again shares the account's folder, hence its login, in the same host.
  N_TRzTabSheet& a_again = Open(account_a_);
  EXPECT_EQ(a_again.WebControl().HostPid(), a.WebControl().HostPid());
  EXPECT_TRUE(WaitForHint(a_again, "[A]logged in as A"));

  StopShell();
  StartShell();
  N_TRzTabSheet& a2 = Open(account_a_);
  N_TRzTabSheet& b2 = Open(account_b_);
  EXPECT_TRUE(WaitForHint(a2, "[A]logged in as A"));
  EXPECT_TRUE(WaitForHint(b2, "[B]logged in as B"));
}

// Two engines on one profile folder each keep their own copy of its cookies and storage, and the one
// that writes last overwrites the other's writes. One account's tabs are served by one host, however
// they came: opened twice, or reloaded after their host was lost.
TEST_F(MultiAccountTest, OneAccountsTabsShareOneHostAndNoTabsWriteIsLost) {
  RecordingServer server;
  // Each visit writes one pair in both stores and names it in the title. For /note?one=1 the
  // server sets the cookie one=1, the script stores the key one with the value 1, and the title
  // reads "noted one=1". Max-Age makes the cookie persistent; a session cookie would not be meant
  // to outlive the host.
  server.Respond("/note", [](const RecordingServer::Seen& seen) {
    RecordingServer::Reply reply;
    reply.body = "<title>noted " + seen.query +
                 "</title><script>const [k, v] = location.search.slice(1)"
                 ".split('='); localStorage.setItem(k, v);</script>";
    reply.headers = {{"Set-Cookie", seen.query + "; Path=/; Max-Age=3600"}};
    return reply;
  });
  // Reads both stores back through the title: the cookies as the server received them, then " | ",
  // then the local storage as the script finds it, sorted by key. With all three notes kept, the
  // storage part is "one=1; three=3; two=2".
  server.Respond("/notes", [](const RecordingServer::Seen& seen) {
    RecordingServer::Reply reply;
    reply.body =
        "<title>loading</title><script>const keys = Object.keys(localStorage).sort();"
        "document.title = '" +
        seen.cookie +
        " | ' + keys.map(k => k + '=' + localStorage.getItem(k))"
        ".join('; ');</script>";
    return reply;
  });
  // Waiting for the title finishes one visit before the next begins, so the writes alternate
  // between the two tabs in a known order.
  const auto note = [&](N_TRzTabSheet& tab, const std::string& what) {
    tab.WebControl().Navigate(tab.TabHandle(), server.Url("/note?" + what), "");
    EXPECT_TRUE(WaitForHint(tab, "[A]noted " + what));
  };
  N_TRzTabSheet& first = Open(account_a_);
  N_TRzTabSheet& second = Open(account_a_);
  EXPECT_EQ(second.WebControl().HostPid(), first.WebControl().HostPid()) << "one account, two engines";
  // The counterpart of the check above: sharing goes by account, so another account of the same
  // address must not land in the first one's host.
  EXPECT_NE(Open(account_b_).WebControl().HostPid(), first.WebControl().HostPid());
  note(first, "one=1");
  note(second, "two=2");
  note(first, "three=3");

  StopShell();
  StartShell();
  N_TRzTabSheet& later = Open(account_a_);
  later.WebControl().Navigate(later.TabHandle(), server.Url("/notes"), "");
  // The page starts with the title "loading", which has no separator. Its appearance means that
  // the script has put the collected values in place.
  EXPECT_TRUE(WaitFor([&] { return later.Hint().find(" | ") != std::string::npos; })) << later.Hint();
  for (const char* written : {"one=1", "two=2", "three=3"}) {
    // The hint is split at the separator, and the 3 skips its three characters. The cookie part
    // still carries the "[A]" prefix, which does not matter because each pair is searched for
    // inside it.
    const std::string hint = later.Hint();
    const std::string cookies = hint.substr(0, hint.find(" | "));
    const std::string stored = hint.substr(hint.find(" | ") + 3);
    EXPECT_NE(cookies.find(written), std::string::npos) << "cookie " << written << " lost: " << hint;
    EXPECT_NE(stored.find(written), std::string::npos) << "storage " << written << " lost: " << hint;
  }

  // Lost together, they come back together: the first reload starts a host, the second joins it.
  N_TRzTabSheet& other = Open(account_a_);
  const pid_t old_host = later.WebControl().HostPid();
  ASSERT_EQ(other.WebControl().HostPid(), old_host);
  HostTest::KillHost(old_host);
  ASSERT_TRUE(WaitFor([&] { return later.PageLost() && other.PageLost(); }));
  ASSERT_TRUE(main_->Opener().ReloadLostPage(later));
  ASSERT_TRUE(main_->Opener().ReloadLostPage(other));
  const pid_t new_host = later.WebControl().HostPid();
  // A reload starts its host without passing through Open, which is what normally records the pid.
  // Recording it here makes StopShell wait for this process too; one entry is enough because both
  // tabs are expected in it.
  hosts_seen_.insert(new_host);
  EXPECT_NE(new_host, old_host);
  EXPECT_EQ(other.WebControl().HostPid(), new_host);
}

// A game page that is busy in seven-second spells from its load on, opened with a saved account: it keeps
// its tab and host, says it does not respond, is filled once it answers, and only the person ends it.
TEST_F(MultiAccountTest, ABusyGameKeepsItsTabSaysItDoesNotRespondIsFilledAndEndsAloneOnRequest) {
  RecordingServer server;
  server.Serve(
      "/busy",
      "<title>spells</title><input name=user><input type=password name=pwd>"
      "<script>let n = 0; function spell() { const end = Date.now() + 7000; while (Date.now() < end) {}"
      " document.title = 'spell ' + (++n); setTimeout(spell, 30); }"
      " onload = () => setTimeout(spell, 0);</script>",
      200, "text/html; charset=utf-8");
  const std::string url = server.Url("/busy");
  const shell::TreeNodeRecord busy{
      store::InsertAddress(db_, game_.id, "忙区", url), "忙区", "", url, game_.id, 1};
  const std::string account = store::InsertAccount(db_, busy.id, "C", "VelkorCache\\C");
  store::InsertAccountField(db_, account, "user", shell::EncryptValue("C", shell::LoginDataPassword()));
  store::InsertAccountField(db_, account, "pwd", shell::EncryptValue("pc", shell::LoginDataPassword()));
  N_TRzTabSheet& calm = Open(account_b_);
  N_TRzTabSheet& tab = *main_->Opener().OpenGame(busy, &game_, account);
  hosts_seen_.insert(tab.WebControl().HostPid());
  const pid_t host = tab.WebControl().HostPid();

  EXPECT_TRUE(WaitFor([&] { return tab.NotRespondingShown(); }, std::chrono::seconds(40)))
      << "the tab never said its page does not respond";
  // The page's fields, once it answers between two spells: all of them in one answer.
  const auto filled = [&](const std::vector<host::WebInput>& wanted) {
    try {
      return tab.WebControl().WebInputs(tab.TabHandle()) == wanted;
    } catch (const host::WebControlError&) {
      return false;  // busy
    }
  };
  const std::vector<host::WebInput> logged_in = {{"text", "user", "C"}, {"password", "pwd", "pc"}};
  EXPECT_TRUE(WaitFor([&] { return filled(logged_in); }, std::chrono::seconds(40)))
      << "the saved login was not filled";
  EXPECT_FALSE(tab.PageLost());
  EXPECT_EQ(tab.WebControl().HostPid(), host) << "the busy page's host was replaced";

  tab.EndPageButton().clicked();
  ASSERT_TRUE(WaitFor([&] { return tab.PageLost(); }));
  EXPECT_TRUE(tab.PageEndedOnly());
  EXPECT_EQ(tab.LostPanel().Reason().get_text(), shell::kPageHungText);
  EXPECT_FALSE(tab.NotRespondingShown());
  EXPECT_TRUE(tab.WebControl().Connected()) << "ending the page ended its host";
  EXPECT_FALSE(calm.PageLost());
  EXPECT_NO_THROW(calm.WebControl().WebTitle(calm.TabHandle()));

  // Loaded again in the same host, and logged in again.
  ASSERT_TRUE(main_->Opener().ReloadLostPage(tab));
  EXPECT_FALSE(tab.PageLost());
  EXPECT_EQ(tab.WebControl().HostPid(), host);
  EXPECT_TRUE(WaitFor([&] { return filled(logged_in); }, std::chrono::seconds(40)));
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
    ASSERT_GT(b_host, 0) << "B's host is gone already";  // 0 would signal this whole group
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
    EXPECT_EQ(b.get_visible_child(), &b.PageView());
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
  N_TRzTabSheet& plain = *main_->Opener().OpenGame(Site().Base() + "/news/", "", "");
  main_->Opener().OpenGame(Site().Base() + "/ee/top.htm", "", "FlashGame");
  main_->Opener().OpenGame(Site().Base() + "/down/sort/680/680_1.htm", "", "FlashGame");
  EXPECT_EQ(plain.State().GameUrlID, "0");
  EXPECT_FALSE(plain.State().LoginAcc);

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
  // Each name would become part of the folder path. VelkorCache/../x comes out as x in the profile
  // root, and VelkorCache/a/../../b as b beside it; the absolute name could end up as etc inside
  // VelkorCache. The checks after the loop look for exactly these three folders.
  for (const std::string name : {"../x", "/etc", "a/../../b"}) {
    const std::string id = store::InsertAccount(db_, node_.id, name, "VelkorCache\\" + name);
    EXPECT_THROW(main_->Opener().OpenGame(node_, &game_, id), startup::ProfileNameError) << name;
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_) << name;
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache_) << name;
  }
  // A refused name throws before any tab is in the strip, in contrast to a host that cannot start,
  // whose tab stays and shows the reason.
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
  // The open fails: its tab stays in the strip and says why in place of the page.
  N_TRzTabSheet& failed = *main_->Opener().OpenGame(node_, &game_, account_a_);
  EXPECT_TRUE(failed.PageLost());
  EXPECT_EQ(failed.LostPanel().Reason().get_text(), shell::kPageNotOpenedText);
  EXPECT_NE(failed.LostPanel().Detail().get_text().find("Class not registered"), std::string::npos)
      << failed.LostPanel().Detail().get_text();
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

  // With a host to be had again, the tabs whose host did not start start none by themselves: not when
  // asked (a page picture, the address) and not when closed.
  platform::RegisterLocalServer(registry, host::WebControlClass(), (ProgramFolder() / "playdock").string());
  const auto hosts_now = [] {
    std::size_t count = 0;
    for (const pid_t pid : platform::Descendants(getpid())) {
      count += platform::ExecutableName(pid) == "playdock" ? 1U : 0U;
    }
    return count;
  };
  const std::size_t before = hosts_now();
  for (N_TRzTabSheet* tab : {&lost, &failed}) {
    EXPECT_THROW(tab->WebControl().WebUrl(tab->TabHandle()), host::WebControlError);
    EXPECT_FALSE(tab->WebControl().Connected());
  }
  main_->Tabs().CloseAll();
  WaitFor([] { return false; }, std::chrono::milliseconds(500));
  EXPECT_LE(hosts_now(), before) << "a tab without a host started one";
}

TEST_F(MultiAccountTest, TitlesAreCutToTheTabAndPopupsOpenAsInactiveTabsOfTheSameHost) {
  N_TRzTabSheet& tab = *main_->Opener().OpenGame(Site().Base() + "/games/stellar/popup?auto=1", "", "");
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
  EXPECT_EQ(popup->State().GameUrlID, "0") << "a pop-up belongs to its opener's address";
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
  shell::FitTabCaption(tab);
  EXPECT_EQ(tab.Caption(), "短");

  // Closing the opener leaves the pop-up working in the same host.
  main_->Tabs().Close(tab);
  EXPECT_EQ(popup->WebControl().WebTitle(popup->TabHandle()), "child window of anonymous");
}

TEST_F(MultiAccountTest, QuickLoginOpensTheContextNodeWithTheChosenAccount) {
  EXPECT_EQ(main_->Opener().QuickLoginItemClick(std::nullopt, account_a_), nullptr);
  N_TRzTabSheet* tab = main_->Opener().QuickLoginItemClick(shell::ContextNode{node_, game_}, account_b_);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->State().LoginUser, "B");
  EXPECT_EQ(tab->State().LoginInfo, "user=B\rpwd=pb");
  EXPECT_TRUE(std::filesystem::is_directory(ProfileRoot() / "VelkorCache" / "B"));
  const auto today = store::SelectHistoryOfDay(db_, store::TodayDayNumber(), 0);
  ASSERT_EQ(today.size(), 1u);
  EXPECT_EQ(today[0].value, "星辰战纪-一区");
}

TEST_F(MultiAccountTest, ATabWithARefreshIntervalReloadsItsPage) {
  N_TRzTabSheet& tab = *main_->Opener().OpenGame(Site().Base() + "/games/stellar/clock", "", "");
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

// The expected values follow three ranges, with whole-number halves. Above 100 they fit half the
// width less 5 (130 gives 60, 101 gives 45); from 60 to 100, half less 20 (100 gives 30, 60 gives
// 10); at 59 the result is -1. The pairs 101/100 and 60/59 pin the two edges.
TEST(CaptionLimit, FollowsTheTabWidth) {
  EXPECT_EQ(shell::CaptionLimit(130), 60);
  EXPECT_EQ(shell::CaptionLimit(101), 45);
  EXPECT_EQ(shell::CaptionLimit(100), 30);
  EXPECT_EQ(shell::CaptionLimit(60), 10);
  EXPECT_EQ(shell::CaptionLimit(59), -1);
}

}  // namespace
}  // namespace playdock::testing
