// A player's session across restarts of the real main window, with real hosts and the demo site's game:
// the tabs come back in order, with the same accounts logged in from their folders, after a normal exit
// and after a run that never ended; the question comes first after the latter, the setting rules after
// the former, and a deleted account's tab comes back anonymous.
// The fixture (and the test framework) before the toolkit's X11 headers, whose macros clash with its names.
#include "tests/shell/multi_account_fixture.h"
// (keep this order)
#include <stdlib.h>

#include "platform/prompts.h"
#include "shell/session/session_restore.h"
#include "store/session_queries.h"

namespace playdock::testing {
namespace {

using platform::MessageAnswer;

class SessionTest : public MultiAccountTest {
 protected:
  void SetUp() override {
    setenv("PLAYDOCK_SITE", Site().Base().c_str(), 1);
    platform::SetPrompter(&prompts_);
    MultiAccountTest::SetUp();
    BeginRun();  // the window the fixture made is the first run's
  }
  void TearDown() override {
    MultiAccountTest::TearDown();
    platform::SetPrompter(nullptr);
    unsetenv("PLAYDOCK_SITE");
  }

  // A start as the program makes it: the homepage, then the last session's tabs, one after another.
  void StartAgain() {
    StartShell();
    BeginRun();
  }
  void BeginRun() {
    main_->SetQuit([] {});
    status_seen_.clear();
    main_->Restore().signal_tab_restored().connect(
        [this](N_TRzTabSheet&) { status_seen_.push_back(main_->StatusLine().Text()); });
    main_->Start();
    ASSERT_TRUE(WaitFor([&] { return !main_->Restore().Running(); }, std::chrono::seconds(30)));
    for (int i = 0; i < main_->Tabs().Count(); ++i) {
      if (auto client = main_->Tabs().At(i)->SharedWebControl(); client && client->Connected()) {
        hosts_seen_.insert(client->HostPid());
      }
    }
  }
  // "退出": the clean-up runs, and the program ends normally.
  void Exit() {
    main_->SetQuit([] {});
    main_->Halt();
    StopShell();
  }
  // Ended without a word, as by SIGKILL or a crash: nothing after the last change was written.
  void Kill() {
    main_->Session().Flush();
    StopShell();
  }
  // Logged in by the game's own form, so that only the cookie in the account's folder remembers it.
  void LogIn(N_TRzTabSheet& tab, const std::string& user, const std::string& password) {
    ASSERT_TRUE(WaitForHint(tab, "[" + user + "]星辰战纪 - 登录"));
    tab.WebControl().Navigate(tab.TabHandle(), Site().Base() + "/games/stellar/login",
                              "user=" + user + "&pwd=" + password + "&zone=1");
    ASSERT_TRUE(WaitForHint(tab, "[" + user + "]logged in as " + user));
  }
  // The tabs after the start's homepage.
  std::vector<N_TRzTabSheet*> SessionTabs() {
    std::vector<N_TRzTabSheet*> tabs;
    for (int i = 1; i < main_->Tabs().Count(); ++i) {
      tabs.push_back(main_->Tabs().At(i));
    }
    return tabs;
  }
  bool IsAnonymousFolder(const std::string& folder) { return folder.find("AppTemp") != std::string::npos; }

  platform::ScriptedPrompter prompts_;
  // What the status bar said as each page came back.
  std::vector<std::string> status_seen_;
};

TEST_F(SessionTest, AfterAnExitTheTabsComeBackInOrderWithTheirAccountsLoggedInAndWhatWasSetOnThem) {
  N_TRzTabSheet& a = Open(account_a_);
  N_TRzTabSheet& b = Open(account_b_);
  N_TRzTabSheet& news = *main_->Opener().OpenGame(Site().Base() + "/news/", "", "");
  LogIn(a, "A", "pa");
  LogIn(b, "B", "pb");
  ASSERT_TRUE(WaitFor([&] { return news.Hint() != shell::kLoadingCaption; }));
  news.State().TabLocked = true;
  main_->Sound().Toggle(news);  // muted by its speaker
  b.State().TabPassword.Set("pw");
  b.SetRefreshInterval(300000);
  // The last tab was active: it comes back first, and the others around it in their order.
  ASSERT_TRUE(main_->Tabs().ActivateTab(news));
  Exit();
  EXPECT_FALSE(store::ReadSessionRunning(db_)) << "the exit is noted";

  StartAgain();
  EXPECT_EQ(status_seen_, (std::vector<std::string>{"正在恢复 1/3", "正在恢复 2/3", "正在恢复 3/3"}));
  EXPECT_NE(main_->StatusLine().Text().rfind("正在恢复", 0), 0u) << "and stops counting when all are back";
  EXPECT_TRUE(prompts_.Requests().empty()) << "no question after a normal exit";
  const std::vector<N_TRzTabSheet*> tabs = SessionTabs();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(main_->Tabs().Active(), tabs[2]) << "the active tab is active again";
  EXPECT_EQ(tabs[0]->State().AccountId, account_a_);
  EXPECT_EQ(tabs[0]->State().ProfileFolder, "VelkorCache\\A");
  EXPECT_EQ(tabs[1]->State().AccountId, account_b_);
  EXPECT_EQ(tabs[1]->State().ProfileFolder, "VelkorCache\\B");
  EXPECT_NE(tabs[0]->WebControl().HostPid(), tabs[1]->WebControl().HostPid());
  EXPECT_TRUE(WaitForHint(*tabs[0], "[A]logged in as A")) << tabs[0]->Hint();
  EXPECT_TRUE(WaitForHint(*tabs[1], "[B]logged in as B")) << tabs[1]->Hint();
  EXPECT_TRUE(tabs[1]->State().TabPassword.Protected());
  EXPECT_TRUE(tabs[1]->State().TabPassword.Matches("pw"));
  EXPECT_EQ(tabs[1]->RefreshInterval(), std::optional<unsigned>(300000));
  EXPECT_TRUE(tabs[2]->State().AccountId.empty());
  EXPECT_TRUE(IsAnonymousFolder(tabs[2]->State().ProfileFolder)) << tabs[2]->State().ProfileFolder;
  EXPECT_EQ(tabs[2]->State().LastUrl, Site().Base() + "/news/");
  EXPECT_TRUE(tabs[2]->State().TabLocked);
  EXPECT_TRUE(tabs[2]->State().Muted);
  EXPECT_TRUE(tabs[2]->WebControl().WebMuted(tabs[2]->TabHandle())) << "the engine has it muted again";
  EXPECT_FALSE(tabs[0]->WebControl().WebMuted(tabs[0]->TabHandle()));
  EXPECT_FALSE(main_->Tabs().At(0)->State().KeptInSession) << "the start's own homepage";

  // What the database holds of the protection is the salted hash, never the password.
  const store::Session kept = store::ReadSession(db_);
  ASSERT_EQ(kept.tabs.size(), 3u);
  EXPECT_FALSE(kept.tabs[1].password_hash.empty());
  EXPECT_EQ(kept.tabs[1].password_hash.find("pw"), std::string::npos);
  EXPECT_EQ(kept.active, 2);
}

// A game that logs in by a session cookie, which the engine keeps only in memory, is still logged in,
// without typing, after "退出" and a new start, after the shell was killed, and after its host was lost and
// "重新载入" opened the page again.
TEST_F(SessionTest, ALoginBySessionCookieStaysAfterAnExitAKillAndALostHost) {
  const std::string url = Site().Base() + "/games/dragon/?server=1";
  const shell::TreeNodeRecord dragon{
      store::InsertAddress(db_, game_.id, "二区", url), "二区", "", url, game_.id, 1};
  const std::string carol = store::InsertAccount(db_, dragon.id, "C", "VelkorCache\\C");
  N_TRzTabSheet& tab = *main_->Opener().OpenGame(dragon, &game_, carol);
  hosts_seen_.insert(tab.WebControl().HostPid());
  ASSERT_TRUE(WaitForHint(tab, "[C]龙城霸业 - 登录")) << tab.Hint();
  tab.WebControl().Navigate(tab.TabHandle(), Site().Base() + "/games/dragon/login", "user=C&pwd=pc&server=1");
  ASSERT_TRUE(WaitForHint(tab, "[C]logged in as C"));

  Exit();
  StartAgain();
  ASSERT_EQ(SessionTabs().size(), 1u);
  EXPECT_TRUE(WaitForHint(*SessionTabs()[0], "[C]logged in as C"))
      << "after an exit: " << SessionTabs()[0]->Hint();

  Kill();
  prompts_.QueueAnswer(MessageAnswer::kYes);
  StartAgain();
  ASSERT_EQ(SessionTabs().size(), 1u);
  N_TRzTabSheet& back = *SessionTabs()[0];
  EXPECT_TRUE(WaitForHint(back, "[C]logged in as C")) << "after a kill: " << back.Hint();

  const pid_t host = back.WebControl().HostPid();
  KillHost(host);
  ASSERT_TRUE(WaitFor([&] { return back.PageLost(); }));
  ASSERT_TRUE(main_->Opener().ReloadLostPage(back));
  hosts_seen_.insert(back.WebControl().HostPid());
  EXPECT_TRUE(WaitForHint(back, "[C]logged in as C")) << "after a lost host: " << back.Hint();
}

TEST_F(SessionTest, AfterAKillItAsksFirstAndADeletedAccountsTabComesBackAnonymous) {
  N_TRzTabSheet& a = Open(account_a_);
  Open(account_b_);
  LogIn(a, "A", "pa");
  Kill();
  EXPECT_TRUE(store::ReadSessionRunning(db_)) << "the run never ended";
  for (const auto& account : store::SelectAccountsOfAddress(db_, node_.id)) {
    if (account.id == account_b_) {
      store::DeleteAccountWithFields(db_, account);
    }
  }
  prompts_.QueueAnswer(MessageAnswer::kYes);
  StartAgain();
  ASSERT_EQ(prompts_.Requests().size(), 1u);
  EXPECT_EQ(prompts_.Requests()[0].text, shell::kAskRestoreText);
  EXPECT_EQ(prompts_.Requests()[0].buttons, platform::MessageButtons::kYesNo);
  const std::vector<N_TRzTabSheet*> tabs = SessionTabs();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_TRUE(WaitForHint(*tabs[0], "[A]logged in as A"));
  EXPECT_TRUE(tabs[1]->State().AccountId.empty()) << "the deleted account is not used";
  EXPECT_TRUE(IsAnonymousFolder(tabs[1]->State().ProfileFolder)) << tabs[1]->State().ProfileFolder;
  EXPECT_TRUE(WaitForHint(*tabs[1], "星辰战纪 - 登录")) << "anonymous at its address: " << tabs[1]->Hint();

  // Killed again and refused: nothing comes back, and what is open now is the session from here on.
  Kill();
  prompts_.QueueAnswer(MessageAnswer::kNo);
  StartAgain();
  EXPECT_EQ(prompts_.Requests().size(), 2u);
  EXPECT_TRUE(SessionTabs().empty());
  main_->Session().Flush();
  EXPECT_TRUE(store::ReadSession(db_).tabs.empty());
}

TEST_F(SessionTest, TheSettingNotToRestoreIsFollowedAfterANormalExit) {
  Open(account_a_);
  store::WriteRestoreSession(db_, false);
  Exit();
  StartAgain();
  EXPECT_TRUE(SessionTabs().empty());
  EXPECT_TRUE(prompts_.Requests().empty());
  // Back to restoring: the pages open now are kept, and come back.
  store::WriteRestoreSession(db_, true);
  Open(account_b_);
  Exit();
  StartAgain();
  const std::vector<N_TRzTabSheet*> tabs = SessionTabs();
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0]->State().AccountId, account_b_);
}

}  // namespace
}  // namespace playdock::testing
