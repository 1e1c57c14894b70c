// The main window's life as a person lives it in the real program: it starts with the news and the
// catalogue, the close button asks once and then sends it away, Ctrl+B brings it back, and "退出" ends it
// with every process it started and its scratch data gone. Driven through the accessibility tree.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <set>
#include <thread>

#include "platform/processes.h"
#include "platform/x11_windows.h"
#include "store/database.h"
#include "store/settings_queries.h"
#include "tests/support/accessibility.h"
#include "tests/support/program.h"
#include "tests/support/screenshot.h"
#include "tests/support/targets.h"
#include "tests/support/whole_program_test.h"
// Last: its macros would change what the headers above declare.
#include <X11/Xlib.h>

namespace playdock {
namespace {

namespace fs = std::filesystem;
using namespace testing::targets;

const Target kMainWindow = ById("frame", "TFrmMultOpenApp");

std::string CommandLines(const std::vector<pid_t>& processes) {
  std::string lines;
  for (const pid_t pid : processes) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string command_line;
    std::getline(file, command_line, '\0');
    lines += "[" + std::to_string(pid) + " " + command_line + "] ";
  }
  return lines;
}

// Asks the window manager to close the program's main window, as its close button or a task bar does.
bool AskWindowManagerToClose(const std::string& window_class, const std::string& caption) {
  platform::X11Windows windows;
  const platform::WindowId window = windows.FindTopLevel(window_class, caption);
  Display* display = XOpenDisplay(nullptr);
  if (window == 0 || display == nullptr) {
    if (display != nullptr) {
      XCloseDisplay(display);
    }
    return false;
  }
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = CurrentTime;
  request.xclient.data.l[1] = 2;  // from a pager or task bar
  const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                               SubstructureRedirectMask | SubstructureNotifyMask, &request) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

// What this test's program started that is still running (the suite's demo site aside).
std::vector<pid_t> Started() {
  std::vector<pid_t> started;
  for (const pid_t pid : platform::Descendants(getpid())) {
    if (CommandLines({pid}).find("playdock-demo-site") == std::string::npos) {
      started.push_back(pid);
    }
  }
  return started;
}

class FrameProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    PrepareForAPerson();
  }

  // The folder of the program's executable, where its picture folders are.
  static fs::path ProgramFolder() { return testing::BuiltProgram("playdock").parent_path(); }
  fs::path ProfileFolders() const { return user_.Home() / ".local/share/playdock/VelkorCache"; }
  std::vector<fs::path> AnonymousProfiles() const {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator entry(ProfileFolders(), error), end; !error && entry != end;
         entry.increment(error)) {
      if (entry->path().filename().string().starts_with("AppTemp")) {
        found.push_back(entry->path());
      }
    }
    return found;
  }
  std::string StoredCloseType() {
    store::Database db;
    db.Open(folder_.Path() / "MultOpenApp.dat");
    return store::ReadCloseType(db);
  }

  Tree tree_;
};

TEST_F(FrameProgramTest, StartCloseToTheTaskBarBringBackWithCtrlBAndExitLeavingNothingBehind) {
  // An account's profile from an earlier run, and an anonymous one a crash left behind.
  fs::create_directories(ProfileFolders() / "张三");
  std::ofstream(ProfileFolders() / "张三" / "cookies.sqlite") << "x";
  fs::create_directories(ProfileFolders() / "AppTemp1234");

  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();

  // The news in a first tab, the catalogue beside it, the caption buttons named by their hints.
  ASSERT_TRUE(tree_.Find(pid, {"page tab", "Velkor新闻", Tree::By::kNamePrefix, {}}, 30s));
  ASSERT_TRUE(tree_.Find(pid, Named("table cell", "一区 晨曦"), 30s)) << "the catalogue did not fill";
  for (const auto& [id, name] :
       {std::pair{"btnMin", "最小化"}, std::pair{"btnMax", "最大化/还原"}, std::pair{"btnClose", "关闭"}}) {
    const auto button = tree_.Find(pid, ById("push button", id), 5s);
    ASSERT_TRUE(button) << id;
    EXPECT_EQ(button->name, name);
  }
  for (const char* panel : {"最近访问", "WebGame网页游戏", "SNS社区", "小游戏", "收藏夹"}) {
    EXPECT_TRUE(tree_.Find(pid, Named("toggle button", panel), 5s)) << panel;
  }
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(testing::SaveSideBySide({testing::CaptureScreen()},
                                      fs::path(PLAYDOCK_ARTEFACTS_DIR) / "main_window.png"));

  // The shipped setting asks: to the tray, remembered. This desktop has no tray, so the window goes to
  // the task bar.
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnClose"), 1, 5s));
  ASSERT_TRUE(tree_.Find(pid, ById("dialog", "TFrmCloseType"), 10s)) << "no close setting dialog";
  const auto tray = tree_.Find(pid, ById("radio button", "RzRadioGroup1Item0"), 5s);
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->name, "最小化到任务栏");
  ASSERT_TRUE(tree_.Click(pid, ById("check box", "chkSave"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnOK"), 1, 5s));
  EXPECT_TRUE(testing::WaitUntil([&] { return tree_.Iconified(pid, kMainWindow) == true; }, 10s))
      << "not minimised";
  EXPECT_EQ(StoredCloseType(), "0");

  // Ctrl+B anywhere on the desktop brings it back; again sends it away; again brings it back.
  for (const bool iconified : {false, true, false}) {
    ASSERT_TRUE(tree_.PressChord(kControlL, kLetterB));
    EXPECT_TRUE(testing::WaitUntil([&] { return tree_.Iconified(pid, kMainWindow) == iconified; }, 10s))
        << "Ctrl+B did not " << (iconified ? "minimise" : "restore") << " the window";
  }

  // The about box tells the version; "Internet选项" says when the desktop has no network settings program.
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnBigICON"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("menu item", "N5"), 1, 5s));
  const auto about = tree_.Find(pid, ById("label", "lblAbout"), 10s);
  ASSERT_TRUE(about) << "no about box";
  EXPECT_NE(about->name.find("版本 1.0.0.0"), std::string::npos) << about->name;
  ASSERT_TRUE(tree_.Click(pid, {"push button", "btnOK", Tree::By::kId, {}}, 1, 5s));
  ASSERT_TRUE(testing::WaitUntil([&] { return !tree_.Find(pid, ById("dialog", "TFrmAbout"), 0ms); }, 10s));
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnBigICON"), 1, 5s));
  ASSERT_TRUE(tree_.Click(pid, ById("menu item", "Internet1"), 1, 5s));
  EXPECT_TRUE(tree_.Find(pid, Named("label", "没有找到系统的网络设置程序。"), 10s));
  ASSERT_TRUE(tree_.Act(pid, Named("push button", "确定"), 5s));

  // A host that hangs must not hold the exit.
  const auto hosts = testing::BrowserHosts(pid);
  ASSERT_FALSE(hosts.empty());
  ASSERT_EQ(kill(*hosts.begin(), SIGSTOP), 0);

  // "退出" from the logo's menu.
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnBigICON"), 1, 5s));
  ASSERT_TRUE(tree_.Find(pid, ById("menu item", "N5"), 5s)) << "no main menu";
  for (const auto& [id, caption] :
       {std::pair{"N15", "设置"}, std::pair{"Internet1", "Internet选项"}, std::pair{"N10", "清理系统缓存"},
        std::pair{"N5", "关于"}, std::pair{"N2", "退出"}}) {
    const auto item = tree_.Find(pid, ById("menu item", id), 5s);
    ASSERT_TRUE(item) << id;
    EXPECT_EQ(item->name, caption);
  }
  ASSERT_TRUE(tree_.Click(pid, ById("menu item", "N2"), 1, 5s));
  EXPECT_EQ(testing::WaitForExit(shell.child, 20s), 0) << "the program did not end";
  shell.stopped = true;
  EXPECT_TRUE(testing::WaitUntil([] { return Started().empty(); }, 10s))
      << "left behind: " << CommandLines(Started());

  EXPECT_TRUE(fs::exists(ProfileFolders() / "张三" / "cookies.sqlite"));
  for (const auto& entry : fs::directory_iterator(ProfileFolders())) {
    EXPECT_EQ(entry.path().filename().string().find("AppTemp"), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(fs::exists(ProgramFolder() / "WebImage"));
  EXPECT_FALSE(fs::exists(ProgramFolder() / "Temp"));
}

TEST_F(FrameProgramTest, ACloseFromOutsideTheProgramEndsItAtOnceWithoutTheCleanUp) {
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  ASSERT_TRUE(tree_.Find(pid, {"page tab", "Velkor新闻", Tree::By::kNamePrefix, {}}, 30s));
  ASSERT_FALSE(AnonymousProfiles().empty());

  // As a task bar or a window list closes a window: through the window manager.
  ASSERT_TRUE(AskWindowManagerToClose("TFrmMultOpenApp", "Velkor网页游戏专用浏览器"));
  EXPECT_EQ(testing::WaitForExit(shell.child, 10s), 0) << "the program did not end";
  shell.stopped = true;
  // Its hosts notice and end by themselves; its scratch data stays for the next exit to take.
  EXPECT_TRUE(testing::WaitUntil([] { return Started().empty(); }, 10s))
      << "left behind: " << CommandLines(Started());
  EXPECT_FALSE(AnonymousProfiles().empty());
  EXPECT_TRUE(fs::exists(ProgramFolder() / "WebImage"));
}

}  // namespace
}  // namespace playdock
