// The real program started as a user would start it, under the test display.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <list>
#include <nlohmann/json.hpp>
#include <set>

#include "host/contract/host_process.h"
#include "platform/processes.h"
#include "platform/user_registry.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "store/database_care.h"
#include "tests/support/accessibility.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"
#include "tests/support/whole_program_test.h"

namespace playdock {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class ShellProcessTest : public testing::WholeProgramTest {
 protected:
  std::filesystem::path MutexLock() const {
    return user_.RuntimeFolder() / "6765A03E-E5BF-4E2E-9C53-E2A10B26D501.lock";
  }

  // Returns once the shell holds the lock, which comes before the rest of its start is done; tests
  // of later steps have to wait for those themselves. Use it only for a shell that is meant to
  // keep running.
  platform::ChildProcess StartShell(std::vector<std::string> arguments, const std::filesystem::path& cwd) {
    auto shell = testing::StartProgram(user_, testing::BuiltProgram("playdock"), std::move(arguments), cwd);
    // An early exit ends the wait too, so a shell that fails at once does not cost the full 20
    // seconds.
    const bool up =
        testing::WaitUntil([&] { return testing::IsLockHeld(MutexLock()) || shell.TryWait(); }, 20s);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(up && !shell.TryWait()) << "the shell did not start";
    return shell;
  }

  // Whether the updater brought the demo site's addresses into this database, within 20 s.
  bool CatalogueSynced(const std::filesystem::path& database) const {
    store::Database db;
    db.Open(database);
    return testing::WaitUntil(
        [&] {
          try {
            const auto addresses = store::SelectAddressesOfGame(db, "{2329D334-BF9D-495A-84EA-194732B8C411}");
            return !addresses.empty() && addresses[0].value.rfind(Site().Base(), 0) == 0;
          } catch (const store::DatabaseError&) {
            return false;  // the updater is writing just now; neither side waits for locks
          }
        },
        20s);
  }

  // What was asked, for a failure's message.
  std::string PromptLog() const {
    std::string text;
    for (const auto& line : user_.Prompts()) {
      text += "\n  " + line;
    }
    return text;
  }

  // The log holds one JSON object per line, one for each prompt.
  std::vector<json> Prompts() const {
    std::vector<json> result;
    for (const auto& line : user_.Prompts()) {
      result.push_back(json::parse(line));
    }
    return result;
  }
};

TEST_F(ShellProcessTest, ASecondShellIsRefusedWhateverLookAlikeSwitchStartedTheFirst) {
  // None of these is the exact "-Embedding" in first place, so each start is a shell and has to
  // take the lock.
  for (const std::vector<std::string>& first_arguments :
       {std::vector<std::string>{}, {"-embedding"}, {"/Embedding"}, {"-EMBEDDING", "x"}}) {
    // Clears the log so that the count of one below covers this round alone.
    std::filesystem::remove(user_.PromptLog());
    auto first = StartShell(first_arguments, folder_.Path());
    auto second = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path());
    EXPECT_EQ(testing::WaitForExit(second, 20s), 0);
    const auto prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]["text"], "程序已经有一个启动实例（程序已经运行或正在关闭）");
    EXPECT_EQ(prompts[0]["caption"], "错误");
    EXPECT_EQ(prompts[0]["icon"], "error");
    EXPECT_FALSE(first.TryWait()) << "the running shell must be untouched";
    // Frees the lock; otherwise the first shell of the next round would itself be refused.
    testing::StopWithChildren(first);
  }
}

TEST_F(ShellProcessTest, OfTwoShellsStartedBackToBackUnderLoadTheLoserAlwaysSaysSoAndTheWinnerGoesOn) {
  // Both cores busy, so that the two starts interleave in every way the scheduler likes.
  std::list<testing::RunningProgram> load;
  for (int core = 0; core < 2; ++core) {
    load.emplace_back(testing::StartProgram(user_, "/bin/sh", {"-c", "while :; do :; done"}, folder_.Path()));
  }
  for (int round = 0; round < 5; ++round) {
    std::filesystem::remove(user_.PromptLog());
    testing::RunningProgram a(
        testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
    testing::RunningProgram b(
        testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
    // Either one may lose, so the wait ends with whichever exits first.
    ASSERT_TRUE(testing::WaitUntil([&] { return a.child.TryWait() || b.child.TryWait(); }, 60s))
        << "round " << round << ": neither shell was refused";
    // Should both have ended, a is taken for the loser, and the test still fails because the
    // winner is no longer running.
    testing::RunningProgram& loser = a.child.TryWait() ? a : b;
    testing::RunningProgram& winner = &loser == &a ? b : a;
    // The status is kept after the exit, so it can be asked for again. A shell killed by SIGKILL
    // would show 128 + 9 = 137 here instead of 0.
    EXPECT_EQ(loser.child.TryWait(), 0) << "round " << round << ": the refused shell was killed";
    const auto prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1u) << "round " << round;
    EXPECT_EQ(prompts[0]["text"], "程序已经有一个启动实例（程序已经运行或正在关闭）");
    EXPECT_TRUE(testing::IsLockHeld(MutexLock()));
    EXPECT_FALSE(winner.child.TryWait()) << "round " << round << ": the running shell must be untouched";
  }
}

TEST_F(ShellProcessTest, TheSecondShellShowsARealMessageBoxWhoseButtonEndsIt) {
  auto first = StartShell({}, folder_.Path());
  // Set only after the first shell has started, whose environment no longer changes.
  user_.Set("PLAYDOCK_PROMPT_LOG", "");  // the second one shows its box on the screen
  auto second = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path());
  testing::AccessibilityTree tree;
  const auto text =
      tree.Find(second.Pid(), "label", "程序已经有一个启动实例（程序已经运行或正在关闭）", false, 20s);
  EXPECT_TRUE(text) << "the box's text is not in the accessibility tree";
  // The flag selects what is matched: true looks for the id "MessageBox", false, as above, for the
  // visible name. The box's name is its caption, checked next.
  const auto box = tree.Find(second.Pid(), "alert", "MessageBox", true, 5s);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->name, "错误") << "a box is named by its caption";
  const auto button = tree.Find(second.Pid(), "push button", "确定", false, 5s);
  ASSERT_TRUE(button) << "no button named 确定";
  EXPECT_EQ(button->id, "btnOK");
  // Checked before the button is pressed, since afterwards an exit would prove nothing about the
  // box having waited.
  EXPECT_FALSE(second.TryWait()) << "the second shell ended before its box was answered";
  ASSERT_TRUE(tree.Press(second.Pid(), "push button", "确定", 5s));
  EXPECT_EQ(testing::WaitForExit(second, 20s), 0);
  EXPECT_FALSE(first.TryWait()) << "the running shell must be untouched";
  testing::StopWithChildren(second);
  testing::StopWithChildren(first);
}

TEST_F(ShellProcessTest, StartingAShellEndsHostsLeftByAnEarlierOne) {
  testing::TempDir stale_folder;
  std::filesystem::copy_file(LOOK_ALIKE, stale_folder / "playdock");
  auto stale = platform::ChildProcess::Spawn({.argv = {(stale_folder / "playdock").string(), "-Embedding"}});
  usleep(50000);  // older than the shell by at least one tick of the start-time clock
  auto shell = StartShell({}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(stale, 10s), 128 + 9);
  EXPECT_FALSE(shell.TryWait());
  EXPECT_TRUE(Prompts().empty()) << PromptLog();
  testing::StopWithChildren(shell);
}

// Two configurations of one user, each with its own home, folders and program folder. The first shell's
// host launcher dies: the hosts it forked are no longer below that shell, but they are still its own, and
// the second shell's start, which ends what a shell that crashed left behind, keeps them.
TEST_F(ShellProcessTest, HostsWhoseLauncherDiedStayWithTheirShellWhenAnotherConfigurationStarts) {
  auto first = StartShell({}, folder_.Path());
  std::set<pid_t> hosts;
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        // The pages' hosts; a spare one is the shell's to end when it likes.
        hosts = testing::BrowserHosts(first.Pid());
        for (const pid_t spare : testing::SpareHosts(first.Pid())) {
          hosts.erase(spare);
        }
        return !hosts.empty();
      },
      30s))
      << "no page opened";
  pid_t launcher = 0;
  for (const pid_t pid : platform::Descendants(first.Pid())) {
    const std::string command_line = testing::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    if (command_line.find(std::string(1, '\0') + host::kHostLauncherArgument + '\0') != std::string::npos) {
      launcher = pid;
    }
  }
  ASSERT_GT(launcher, 0) << "no host launcher below the shell";
  ASSERT_EQ(kill(launcher, SIGKILL), 0);
  ASSERT_TRUE(testing::WaitUntil([&] { return !platform::IsRunning(launcher); }, 10s));
  testing::ProgramUser other;
  for (const std::string& entry : user_.Environment()) {
    for (const std::string name : {"PLAYDOCK_UPDATE=", "PLAYDOCK_UPDATE_KEY="}) {
      if (entry.starts_with(name)) {
        other.Set(name.substr(0, name.size() - 1), entry.substr(name.size()));
      }
    }
  }
  testing::TempDir other_folder;
  testing::MakeDeliveredDatabase(other_folder.Path());
  auto second = testing::StartProgram(other, testing::BuiltProgram("playdock"), {}, other_folder.Path());
  EXPECT_TRUE(testing::WaitUntil([&] { return !testing::BrowserHosts(second.Pid()).empty(); }, 30s))
      << "the second configuration opened no page";
  testing::WaitUntil([] { return false; }, 2s);
  for (const pid_t host : hosts) {
    EXPECT_TRUE(platform::IsRunning(host)) << "host " << host << " of the first shell was ended";
  }
  EXPECT_FALSE(first.TryWait());
  testing::StopWithChildren(second);
  testing::StopWithChildren(first);
}

TEST_F(ShellProcessTest, AMissingDatabaseIsReportedAndNotCreatedAndTheShellGoesOn) {
  testing::TempDir empty_folder;
  // The shell looks for its database in the working folder, which is empty here.
  auto shell = StartShell({}, empty_folder.Path());
  // StartShell may return before the database is tried, so the prompt has to be waited for.
  ASSERT_TRUE(testing::WaitUntil([&] { return !user_.Prompts().empty(); }, 20s));
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["text"], "初始化本地数据失败！");
  EXPECT_EQ(prompts[0]["caption"], "提示");
  EXPECT_EQ(prompts[0]["icon"], "error");
  EXPECT_FALSE(std::filesystem::exists(empty_folder / "MultOpenApp.dat"));
  EXPECT_FALSE(shell.TryWait());
  testing::StopWithChildren(shell);
}

// A database found damaged at the start is kept aside, the last backup takes its place with the accounts
// it held, the person is told in a box, and the shell goes on with it; at its normal end it makes the day's
// backup.
TEST_F(ShellProcessTest, ADamagedDatabaseIsReplacedByItsLastBackupAndThePersonIsTold) {
  const std::filesystem::path database = folder_ / "MultOpenApp.dat";
  {
    store::Database db;
    db.Open(database);
    const std::string address =
        store::InsertAddress(db, store::InsertGame(db, "g", store::kCategoryWebGame), "s", "http://s/");
    store::InsertAccount(db, address, "kept", "VelkorCache\\kept");
    ASSERT_TRUE(store::DatabaseBackups(store::BackupFolderOf(database))
                    .BackUpOncePerDay(db, std::chrono::system_clock::now() - std::chrono::hours(48)));
  }
  std::filesystem::resize_file(database, std::filesystem::file_size(database) / 3);

  auto shell = StartShell({}, folder_.Path());
  ASSERT_TRUE(testing::WaitUntil([&] { return !user_.Prompts().empty(); }, 20s));
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  const std::string text = prompts[0]["text"];
  EXPECT_EQ(text.rfind("本地数据文件已损坏，已另存为“MultOpenApp.dat.damaged-", 0), 0u) << text;
  EXPECT_NE(text.find("的备份恢复了账号和设置。"), std::string::npos) << text;
  EXPECT_FALSE(shell.TryWait()) << "the shell goes on";
  EXPECT_TRUE(store::IsSoundDatabase(database));
  {
    store::Database db;
    db.Open(database);
    auto count = db.Prepare("select count(*) from t_usermanage where USERNAME='kept'");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.ColumnText(0), "1");
  }
  testing::StopWithChildren(shell);
}

// A program folder started directly by a new user (no launcher, no "-REGSERVER"): the shell registers
// itself as this user's browser host, so its homepage opens in a host of its own. A registration naming
// another program (another copy) is taken over the same way.
TEST_F(ShellProcessTest, AStartWithoutThisProgramsRegistrationRegistersItAndOpensPages) {
  const std::string class_key = "Software\\Classes\\CLSID\\{811A05A3-1504-4C73-AA44-27BF392940B0}";
  platform::UserRegistry registry(user_.Registry());
  for (const bool other_program_first : {false, true}) {
    if (other_program_first) {
      registry.Write(class_key + "\\LocalServer32", "",
                     {platform::RegistryValueType::kString, "/opt/elsewhere/playdock"});
    }
    auto shell = StartShell({}, folder_.Path());
    EXPECT_TRUE(testing::WaitUntil([&] { return !testing::BrowserHosts(shell.Pid()).empty(); }, 30s))
        << "no page opened";
    const auto server = registry.Read(class_key + "\\LocalServer32", "");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->data, std::filesystem::canonical(testing::BuiltProgram("playdock")).string());
    EXPECT_TRUE(Prompts().empty()) << PromptLog();
    testing::StopWithChildren(shell);
  }
}

// A runtime folder whose path leaves the engine's sandbox no room for its sockets' names: the sandbox
// cannot start a page there, and the process asking for the page would end with it, the shell (its own
// start page) included. Pages open outside the sandbox instead, and the shell goes on.
TEST_F(ShellProcessTest, WhereThePageSandboxCannotStartPagesOpenOutsideItAndTheShellGoesOn) {
  const std::filesystem::path runtime = user_.Home() / ("run-" + std::string(90, 'r'));
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  user_.Set("XDG_RUNTIME_DIR", runtime.string());
  auto shell = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path());
  const auto pages = [&] {
    std::size_t count = 0;
    for (const pid_t host : testing::BrowserHosts(shell.Pid())) {
      for (const pid_t process : platform::Descendants(host)) {
        count +=
            testing::ReadFile("/proc/" + std::to_string(process) + "/comm").starts_with("WebKitWebProces");
      }
    }
    return count;
  };
  EXPECT_TRUE(testing::WaitUntil([&] { return pages() > 0 || shell.TryWait(); }, 30s) && pages() > 0)
      << "no page process started";
  testing::WaitUntil([] { return false; }, 3s);
  EXPECT_FALSE(shell.TryWait()) << "the shell ended";
  EXPECT_GT(pages(), 0u) << "the pages ended";
  testing::StopWithChildren(shell);
}

// The registration cannot be written (its file's folder is a file): the shell says so and goes on.
TEST_F(ShellProcessTest, ARegistrationThatCannotBeWrittenIsSaidInAMessageBox) {
  testing::WriteFile(user_.Home() / "not-a-folder", "");
  user_.Set("PLAYDOCK_REGISTRY", (user_.Home() / "not-a-folder" / "registry.json").string());
  auto shell = StartShell({}, folder_.Path());
  ASSERT_TRUE(testing::WaitUntil([&] { return !user_.Prompts().empty(); }, 20s));
  const auto prompts = Prompts();
  EXPECT_TRUE(prompts[0]["text"].get<std::string>().starts_with("无法登记浏览器组件，页面将无法打开："))
      << prompts[0]["text"];
  EXPECT_EQ(prompts[0]["icon"], "error");
  EXPECT_FALSE(shell.TryWait()) << "the shell goes on";
  testing::StopWithChildren(shell);
}

// A package's program folder (marked as the package's): the user's database is made from the delivered
// one in the user's data folder, the scratch pictures go to the user's cache folder, and nothing is
// written beside the program, which is started from another folder.
TEST_F(ShellProcessTest, APackagedProgramKeepsItsUsersDataInTheUsersFolders) {
  testing::TempDir program;
  for (const auto& entry : std::filesystem::directory_iterator(testing::BuiltProgram(""))) {
    if (entry.is_regular_file() && entry.path().filename() != "MultOpenApp.dat") {
      std::filesystem::copy_file(entry.path(), program / entry.path().filename());
    }
  }
  std::filesystem::copy_file(folder_ / "MultOpenApp.dat", program / "MultOpenApp.dat.template");
  testing::WriteFile(program / "playdock.packaged", "");
  const auto before = std::distance(std::filesystem::directory_iterator(program.Path()),
                                    std::filesystem::directory_iterator());
  testing::TempDir elsewhere;
  auto shell = testing::StartProgram(user_, program / "playdock", {}, elsewhere.Path());
  const auto data = user_.Home() / ".local/share/playdock";
  const auto cache = user_.Home() / ".cache/playdock";
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        return std::filesystem::exists(data / "MultOpenApp.dat") &&
               std::filesystem::is_directory(cache / "WebImage") &&
               !testing::BrowserHosts(shell.Pid()).empty();
      },
      30s))
      << "no database, scratch folder or page";
  // The updater ran on the user's database: the catalogue holds the demo site's addresses.
  EXPECT_TRUE(CatalogueSynced(data / "MultOpenApp.dat"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.Path()),
                          std::filesystem::directory_iterator()),
            before)
      << "something was written beside the packaged program";
  EXPECT_TRUE(std::filesystem::directory_iterator(elsewhere.Path()) == std::filesystem::directory_iterator())
      << "nothing in the folder it was started from";
  EXPECT_TRUE(Prompts().empty()) << PromptLog();
  testing::StopWithChildren(shell);
}

TEST_F(ShellProcessTest, RegistrationSwitchesWriteAndRemoveTheHostClassAndEnd) {
  const std::string class_key = "Software\\Classes\\CLSID\\{811A05A3-1504-4C73-AA44-27BF392940B0}";
  platform::UserRegistry registry(user_.Registry());
  auto reg = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {"/RegServer"}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(reg, 20s), 0);
  const auto server = registry.Read(class_key + "\\LocalServer32", "");
  ASSERT_TRUE(server);
  EXPECT_EQ(server->data, std::filesystem::canonical(testing::BuiltProgram("playdock")).string());
  EXPECT_EQ(registry.Read(class_key, "")->data, "WebControl Object");

  auto unreg =
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {"-unregserver"}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(unreg, 20s), 0);
  EXPECT_FALSE(registry.KeyExists(class_key));
  EXPECT_TRUE(Prompts().empty()) << PromptLog();
}

TEST_F(ShellProcessTest, EveryStartRunsTheUpdaterWhichSyncsTheCatalogueAndFindsItselfCurrent) {
  auto shell = StartShell({}, folder_.Path());
  // The shell waited for the updater: by the time its window exists, the catalogue has the demo site's
  // addresses (the updater ran in the shell's folder).
  EXPECT_TRUE(CatalogueSynced(folder_ / "MultOpenApp.dat"));
  EXPECT_TRUE(Prompts().empty()) << "an up-to-date start asks nothing" << PromptLog();
  EXPECT_FALSE(shell.TryWait());
  testing::StopWithChildren(shell);
}

TEST_F(ShellProcessTest, WithoutTheUpdaterTheShellAsksForAReinstallAndEnds) {
  testing::TempDir program;
  // Only the shell is copied, so the updater is missing beside it, while the working folder is the
  // usual one.
  std::filesystem::copy_file(testing::BuiltProgram("playdock"), program / "playdock");
  // Not StartShell, which would report the expected exit as a failed start.
  auto shell = testing::StartProgram(user_, program / "playdock", {}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(shell, 20s), 0);
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["text"], "缺少文件，请重新安装Velkor游戏盒！");
  EXPECT_EQ(prompts[0]["caption"], "提示");
}

TEST_F(ShellProcessTest, TheShellMakesThePictureFoldersOfItsProgramFolder) {
  // Hosts write every page's thumbnail into "WebImage" and whole-page pictures into "Temp" beside the
  // program, but do not make those folders.
  // A copy of the whole program folder without them (so the updater finds it up to date).
  testing::TempDir program;
  for (const auto& entry : std::filesystem::directory_iterator(testing::BuiltProgram(""))) {
    // Taking only regular files leaves out "WebImage" and "Temp" even where an earlier run has
    // made them in the build folder.
    if (entry.is_regular_file()) {
      std::filesystem::copy_file(entry.path(), program / entry.path().filename());
    }
  }
  auto shell = testing::StartProgram(user_, program / "playdock", {}, folder_.Path());
  // The folders may appear after the shell has started, so both are waited for.
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        return std::filesystem::is_directory(program / "WebImage") &&
               std::filesystem::is_directory(program / "Temp");
      },
      20s));
  EXPECT_FALSE(shell.TryWait());
  testing::StopWithChildren(shell);
}

TEST_F(ShellProcessTest, AnUpdaterStartedByHandWaitsForItsButton) {
  // Without a version nothing runs by itself; the window stays until "关闭".
  auto uplift = testing::StartProgram(user_, testing::BuiltProgram("uplift"), {}, folder_.Path());
  // WaitForExit gives nothing when the time runs out. An exit with status 0 would still count as a
  // result and fail this check.
  EXPECT_FALSE(testing::WaitForExit(uplift, 3s)) << "the updater ended without being asked to";
  testing::StopWithChildren(uplift);
}

TEST_F(ShellProcessTest, AHostStartedWithoutItsClientEndsAtOnceWithoutTakingTheShellsPlace) {
  auto host = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {"-Embedding"}, folder_.Path());
  // The status 1 tells this end apart from that of a refused shell, which returns 0.
  EXPECT_EQ(testing::WaitForExit(host, 20s), 1);
  EXPECT_FALSE(testing::IsLockHeld(MutexLock()));
}

}  // namespace
}  // namespace playdock
