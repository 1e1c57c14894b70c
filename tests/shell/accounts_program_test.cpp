// The program's promise as a person lives it: two accounts of one game saved from the login page, opened
// side by side in tabs of their own, still logged in after a restart, and found again in the history. The
// real program against the demo site, driven through the desktop's accessibility tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>

#include <stdlib.h>
#include <sys/stat.h>

#include "platform/login_key.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "shell/accounts/login_data.h"
#include "store/account_queries.h"
#include "store/database.h"
#include "tests/support/accessibility.h"
#include "tests/support/program.h"
#include "tests/support/screenshot.h"
#include "tests/support/targets.h"
#include "tests/support/whole_program_test.h"

namespace playdock {
namespace {

using namespace testing::targets;

Target Cell(const std::string& name, const std::string& after = {}) {
  return {"table cell", name, Tree::By::kName, after};
}
// A control of the page shown in the tab whose caption starts with `tab`.
Target InTab(const std::string& role, const std::string& name, const std::string& tab) {
  return {role, name, Tree::By::kName, tab, true, "page tab"};
}

// The page of the account's tab (captioned "[name]..."), once it shows that account logged in.
Target LoggedIn(const std::string& account) {
  return InTab("document web", "logged in as " + account, "[" + account + "]");
}

std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

mode_t Mode(const std::filesystem::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The key the program made for this user, as the session's keyring holds it for that configuration.
std::string HexKeyOf(const testing::ProgramUser& user) {
  const std::string config = (user.Home() / ".config").string();
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const bool had_one = platform::SecretServiceHoldsLoginKey();
  const platform::LoginKey key = platform::ObtainLoginKey();
  unsetenv("XDG_CONFIG_HOME");
  if (!had_one) {
    return {};
  }
  return platform::HexText(key.bytes, false);
}

class AccountsProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    PrepareForAPerson();
  }

  // Types the login into the page of the anonymous tab and saves it as an account named after the user.
  void SaveLoginAsAccount(pid_t pid, const std::string& user, const std::string& password) {
    // Typed in by hand: the boxes of a page are not edited through the accessibility tree.
    ASSERT_TRUE(tree_.Click(pid, InTab("entry", "", "星辰战纪 -"), 1, 10s)) << "no user box on the page";
    ASSERT_TRUE(tree_.WaitForFocus(pid, InTab("entry", "", "星辰战纪 -"), 10s));
    ASSERT_TRUE(tree_.PressKey(kBackSpace, 8));  // what an earlier login left there
    ASSERT_TRUE(tree_.Type(user));
    ASSERT_TRUE(tree_.Click(pid, InTab("password text", "", "星辰战纪 -"), 1, 10s));
    ASSERT_TRUE(tree_.WaitForFocus(pid, InTab("password text", "", "星辰战纪 -"), 10s));
    ASSERT_TRUE(tree_.PressKey(kBackSpace, 8));
    ASSERT_TRUE(tree_.Type(password));
    ASSERT_TRUE(testing::WaitUntil(
        [&] { return tree_.Text(pid, InTab("entry", "", "星辰战纪 -"), 0ms) == user; }, 5s))
        << "the user box holds "
        << tree_.Text(pid, InTab("entry", "", "星辰战纪 -"), 0ms).value_or("nothing");
    // Clicked with the mouse: a button that opens a modal dialog would keep a screen reader's own press
    // waiting for as long as the dialog stays open.
    ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnSaveForm"), 1, 5s));
    ASSERT_TRUE(tree_.Find(pid, ById("dialog", "TFrmSaveTable"), 10s)) << "no account manager";
    EXPECT_EQ(tree_.Text(pid, ById("text", "edtNewName"), 5s), user) << "the typed user name is proposed";
    ASSERT_TRUE(tree_.Find(pid, Cell("pwd"), 5s)) << "the password field is not offered";
    ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnSave"), 1, 5s));
    ASSERT_TRUE(tree_.Find(pid, {"label", "保存完成！", Tree::By::kName, {}}, 10s)) << "not saved";
    ASSERT_TRUE(tree_.Act(pid, {"push button", "确定", Tree::By::kName, {}}, 5s));
    ASSERT_TRUE(tree_.Find(pid, Cell(user, "选择一个登录的用户信息"), 5s)) << "the account is not listed";
    // The dialog's own close button: the main window has one of that name in its caption bar.
    ASSERT_TRUE(tree_.Act(pid, {"push button", "btnClose", Tree::By::kId, "Velkor", true, "dialog"}, 5s));
    ASSERT_TRUE(
        testing::WaitUntil([&] { return !tree_.Find(pid, ById("dialog", "TFrmSaveTable"), 0ms); }, 10s));
  }

  void QuickLogin(pid_t pid, const std::string& account) {
    ASSERT_TRUE(tree_.Click(pid, Cell("一区 晨曦"), 3, 5s));
    ASSERT_TRUE(tree_.Act(pid, {"menu", "快速登录", Tree::By::kName, {}}, 10s)) << "no quick-login menu";
    ASSERT_TRUE(tree_.Act(pid, {"menu item", account, Tree::By::kName, {}}, 10s))
        << account << " is not listed";
  }

  Tree tree_;
};

TEST_F(AccountsProgramTest, TwoAccountsSavedFromThePagePlaySideBySideSurviveARestartAndAreInTheHistory) {
  auto shell = std::make_unique<testing::RunningProgram>(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  pid_t pid = shell->child.Pid();
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));

  // An address of the catalogue played anonymously; its login form saved once as A, once as B.
  ASSERT_TRUE(tree_.Click(pid, Cell("一区 晨曦"), 1, 30s)) << "the catalogue did not fill";
  ASSERT_TRUE(tree_.Find(pid, Tab("星辰战纪 -"), 30s))
      << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  ASSERT_NO_FATAL_FAILURE(SaveLoginAsAccount(pid, "A", "pa"));
  ASSERT_NO_FATAL_FAILURE(SaveLoginAsAccount(pid, "B", "pb"));
  const std::set<pid_t> anonymous = testing::BrowserHosts(pid);

  // Both through "快速登录": a tab each, with a host and a profile folder each, the login filled in.
  ASSERT_NO_FATAL_FAILURE(QuickLogin(pid, "A"));
  ASSERT_TRUE(tree_.Find(pid, Tab("[A]"), 30s)) << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  ASSERT_NO_FATAL_FAILURE(QuickLogin(pid, "B"));
  ASSERT_TRUE(tree_.Find(pid, Tab("[B]"), 30s)) << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_EQ(testing::BrowserHosts(pid).size(), anonymous.size() + 2)
      << "each account's tab runs in a host of its own";
  const auto profiles = user_.Home() / ".local/share/playdock/VelkorCache";
  EXPECT_TRUE(std::filesystem::is_directory(profiles / "A"));
  EXPECT_TRUE(std::filesystem::is_directory(profiles / "B"));
  for (const auto& [account, password] : {std::pair{"A", "pa"}, std::pair{"B", "pb"}}) {
    const std::string tab = std::string("[") + account + "]";
    EXPECT_TRUE(
        testing::WaitUntil([&] { return tree_.Text(pid, InTab("entry", "", tab), 1s) == account; }, 20s))
        << "the user box of " << tab << " holds "
        << tree_.Text(pid, InTab("entry", "", tab), 1s).value_or("nothing");
    EXPECT_EQ(Characters(tree_.Text(pid, InTab("password text", "", tab), 1s).value_or("")),
              std::strlen(password))
        << "a password box shows one dot per character";
    // Logged in with what was filled in.
    ASSERT_TRUE(tree_.Act(pid, InTab("push button", "登录", tab), 5s));
    EXPECT_TRUE(tree_.Find(pid, LoggedIn(account), 30s))
        << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  }

  // What is kept of the two is for this user alone, and the passwords are sealed: the old cipher under
  // its default password reads nothing of them.
  EXPECT_EQ(Mode(folder_.Path() / "MultOpenApp.dat"), 0600u);
  EXPECT_EQ(Mode(profiles / "A"), 0700u);
  EXPECT_EQ(Mode(profiles), 0700u);
  {
    store::Database db;
    db.Open(folder_.Path() / "MultOpenApp.dat");
    std::size_t values = 0;
    auto accounts = db.Prepare("select ID, USERNAME from t_usermanage");
    while (accounts.Step()) {
      const std::string name = accounts.ColumnText(1);
      for (const auto& field : store::SelectAccountFields(db, accounts.ColumnText(0))) {
        ++values;
        EXPECT_TRUE(field.value.starts_with("sealed1:")) << field.name << "=" << field.value;
        std::string old_reading;
        try {
          old_reading = shell::DecryptValue(field.value, "580164");
        } catch (const std::exception&) {
        }
        EXPECT_EQ(old_reading.find(name == "A" ? "pa" : "pb"), std::string::npos);
      }
    }
    EXPECT_EQ(values, 4u) << "user and password of A and B";
  }
  // The key is in the session's keyring and in no process's environment or command line.
  const std::string key = HexKeyOf(user_);
  ASSERT_FALSE(key.empty()) << "the program kept no key in the secret service";
  std::vector<pid_t> processes = platform::Descendants(pid);
  processes.push_back(pid);
  ASSERT_GT(processes.size(), 4u) << "the shell, its hosts and their engine processes";
  for (const pid_t process : processes) {
    const auto proc = std::filesystem::path("/proc") / std::to_string(process);
    for (const char* part : {"environ", "cmdline"}) {
      EXPECT_EQ(testing::ReadFile(proc / part).find(key), std::string::npos) << process << " " << part;
    }
  }

  // The two tabs side by side, for people to look at.
  std::vector<testing::ScreenPicture> pictures;
  for (const char* tab : {"[A]", "[B]"}) {
    ASSERT_TRUE(tree_.Click(pid, Tab(tab), 1, 5s));
    std::this_thread::sleep_for(1s);
    pictures.push_back(testing::CaptureScreen());
  }
  EXPECT_TRUE(
      testing::SaveSideBySide(pictures, std::filesystem::path(PLAYDOCK_ARTEFACTS_DIR) / "two_accounts.png"));

  // Killed and started again: the two tabs come back by themselves (the restore is not refused), both
  // still logged in from their folders.
  std::this_thread::sleep_for(1s);
  shell.reset();
  shell = std::make_unique<testing::RunningProgram>(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  pid = shell->child.Pid();
  // The run did not end normally: the program asks before it opens the pages again.
  ASSERT_TRUE(tree_.Find(pid, Named("label", "上次没有正常退出，是否恢复上次打开的页面？"), 30s))
      << "no question after the kill";
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnYes"), 1, 5s));
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));
  ASSERT_TRUE(tree_.Find(pid, Cell("一区 晨曦"), 30s)) << "the catalogue did not fill";
  EXPECT_TRUE(tree_.Find(pid, LoggedIn("A"), 30s)) << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(tree_.Find(pid, LoggedIn("B"), 30s)) << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  // And a quick login still opens the account, in a tab of its own.
  const std::size_t before = tree_.All(pid, "page tab").size();
  ASSERT_NO_FATAL_FAILURE(QuickLogin(pid, "A"));
  EXPECT_TRUE(testing::WaitUntil([&] { return tree_.All(pid, "page tab").size() == before + 1; }, 30s));

  // The history has the address under "今日", and a click there plays it again (anonymously).
  const auto panel = tree_.Find(pid, ById("toggle button", "CategoryPanel1"), 5s);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->name, "最近访问");
  ASSERT_TRUE(tree_.Act(pid, ById("toggle button", "CategoryPanel1"), 5s));
  ASSERT_TRUE(tree_.Act(pid, Cell("今日"), "expand or contract", 10s)) << "no day group 今日";
  ASSERT_TRUE(tree_.Find(pid, Cell("星辰战纪-一区 晨曦", "今日"), 10s)) << "the address is not under 今日";
  const std::size_t tabs = tree_.All(pid, "page tab").size();
  ASSERT_TRUE(tree_.Click(pid, Cell("星辰战纪-一区 晨曦", "今日"), 1, 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return tree_.All(pid, "page tab").size() == tabs + 1; }, 30s))
      << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(tree_.Find(pid, InTab("document web", "星辰战纪 - 登录", "星辰战纪 -"), 30s))
      << "not the login page of an anonymous tab; tabs: " << testing::Names(tree_.All(pid, "page tab"));

  EXPECT_FALSE(shell->child.TryWait());

  // "退出", and started again: the same tabs come back without a question, the accounts still logged in.
  const std::string tabs_before_exit = testing::Names(tree_.All(pid, "page tab"));
  const std::size_t open_count = tree_.All(pid, "page tab").size();
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnBigICON"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("menu item", "N2"), 1, 5s));
  EXPECT_EQ(testing::WaitForExit(shell->child, 20s), 0) << "the program did not end";
  shell->stopped = true;
  shell = std::make_unique<testing::RunningProgram>(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  pid = shell->child.Pid();
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));
  EXPECT_TRUE(tree_.Find(pid, LoggedIn("A"), 30s)) << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(tree_.Find(pid, LoggedIn("B"), 30s)) << "tabs: " << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_TRUE(testing::WaitUntil([&] { return tree_.All(pid, "page tab").size() == open_count; }, 30s))
      << "before: " << tabs_before_exit << "; now: " << testing::Names(tree_.All(pid, "page tab"));
  EXPECT_FALSE(tree_.Find(pid, Named("label", "上次没有正常退出，是否恢复上次打开的页面？"), 0ms))
      << "a normal exit is not asked about";
}

}  // namespace
}  // namespace playdock
