// Screenshots in the real program as a person takes them: the menu from the status bar and from Alt+B, the
// page to a file through the save dialog, an area dragged over the frozen screen to the clipboard, the
// whole screen to the clipboard and the page to the paint program. Driven through the desktop's
// accessibility tree against the demo site.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/accessibility.h"
#include "tests/support/clipboard_reader.h"
#include "tests/support/program.h"
#include "tests/support/screenshot.h"
#include "tests/support/targets.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_program_test.h"

namespace playdock {
namespace {

namespace fs = std::filesystem;
using namespace testing::targets;
using testing::Rgb;

// The demo's long page runs from this blue at its top to this orange at its bottom, 5000 pixels down.
constexpr Rgb kPageTop{0x1a, 0x5f, 0xb4};
constexpr Rgb kPageBottom{0xe5, 0xa5, 0x0a};

class CaptureProgramTest : public testing::WholeProgramTest {
 protected:
  void SetUp() override {
    WholeProgramTest::SetUp();
    painted_ = paint_.Path() / "painted.txt";
    const fs::path recorder = paint_.Path() / "paint";
    testing::WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + painted_.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    user_.Set("PLAYDOCK_PAINT", recorder.string());
    PrepareForAPerson();
  }

  // Opens the screenshot menu from its pane and chooses the source, then the output.
  void Choose(pid_t pid, const std::string& source_id, const std::string& output_id) {
    ASSERT_TRUE(tree_.Click(pid, ById("push button", "spMenu"), 1, 5s));
    ASSERT_TRUE(tree_.WaitForShowing(pid, ById("menu", source_id), 5s)) << "no screenshot menu";
    ASSERT_TRUE(tree_.Click(pid, ById("menu", source_id), 1, 5s));
    ASSERT_TRUE(tree_.WaitForShowing(pid, ById("menu item", output_id), 5s)) << "no submenu";
    ASSERT_TRUE(tree_.Click(pid, ById("menu item", output_id), 1, 5s));
  }

  Tree tree_;
  testing::TempDir paint_;
  fs::path painted_;
  testing::TempDir out_;
};

TEST_F(CaptureProgramTest, ThePageToAFileAnAreaAndTheScreenToTheClipboardAndThePageToThePaintProgram) {
  testing::RunningProgram shell(
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path()));
  const pid_t pid = shell.child.Pid();
  ASSERT_TRUE(tree_.Find(pid, Page("Velkor新闻"), 30s));
  ASSERT_NO_FATAL_FAILURE(CloseMiniWindow(tree_, pid));
  ASSERT_TRUE(tree_.Click(pid, ById("text", "edtUrl"), 1, 5s));
  ASSERT_TRUE(tree_.WaitForFocus(pid, ById("text", "edtUrl"), 5s));
  ASSERT_TRUE(tree_.Type(Site().Base() + "/games/stellar/long"));
  ASSERT_TRUE(tree_.PressKey(kReturn));
  ASSERT_TRUE(tree_.Find(pid, Page("long page"), 30s));

  // The pane opens the menu 70 pixels above itself; Alt+B opens the same menu.
  const auto pane = tree_.Extents(pid, ById("push button", "spMenu"), 5s);
  ASSERT_TRUE(pane);
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "spMenu"), 1, 5s));
  ASSERT_TRUE(tree_.WaitForShowing(pid, ById("menu", "MenuItem6"), 5s)) << "no screenshot menu";
  const auto first = tree_.Extents(pid, ById("menu", "MenuItem6"), 5s);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->y, pane->y - 70, 8) << "the menu's first item";
  EXPECT_NEAR(first->x, pane->x, 8);
  ASSERT_TRUE(tree_.PressKey(kEscape));
  ASSERT_TRUE(
      testing::WaitUntil([&] { return !tree_.WaitForShowing(pid, ById("menu", "MenuItem6"), 0ms); }, 5s));
  ASSERT_TRUE(tree_.PressChord(kAltL, 'b'));
  EXPECT_TRUE(tree_.WaitForShowing(pid, ById("menu", "MenuItem6"), 5s)) << "Alt+B opened nothing";
  ASSERT_TRUE(tree_.PressKey(kEscape));
  std::this_thread::sleep_for(300ms);

  // The page to a file: the save dialog, a name without extension.
  ASSERT_NO_FATAL_FAILURE(Choose(pid, "MenuItem6", "MenuItem8"));
  ASSERT_TRUE(tree_.WaitForShowing(pid, ById("push button", "btnSave"), 20s)) << "no save dialog";
  // The name box has the keyboard once the dialog is up (a person sees the cursor in it first); a person
  // then replaces the proposed name with where the picture goes.
  const Target name_box{"text", "", Tree::By::kNamePrefix, "另存为", false, "file chooser"};
  ASSERT_TRUE(tree_.WaitForFocus(pid, name_box, 10s)) << "no name box";
  ASSERT_TRUE(tree_.PressChord(kControlL, 'a'));
  ASSERT_TRUE(tree_.Type((out_.Path() / "page").string()));
  ASSERT_TRUE(testing::WaitUntil(
      [&] { return tree_.Text(pid, name_box, 1s).value_or("") == (out_.Path() / "page").string(); }, 5s))
      << "the name box holds \"" << tree_.Text(pid, name_box, 1s).value_or("?") << "\"";
  ASSERT_TRUE(tree_.Click(pid, ById("push button", "btnSave"), 1, 5s));
  const fs::path saved = out_.Path() / "page.bmp";
  ASSERT_TRUE(testing::WaitUntil([&] { return fs::exists(saved); }, 20s)) << "nothing saved";
  testing::ScreenPicture page;
  ASSERT_TRUE(testing::WaitUntil([&] { return (page = testing::ReadPicture(saved)).height > 0; }, 10s));
  EXPECT_GE(page.width, 1000);
  EXPECT_GE(page.height, 5000) << "the whole page, not only what the window shows";
  EXPECT_TRUE(PixelAt(page, 500, 2).Near(kPageTop, 12)) << PixelAt(page, 500, 2);
  EXPECT_TRUE(PixelAt(page, 500, 4995).Near(kPageBottom, 12)) << PixelAt(page, 500, 4995);

  // An area of the page, dragged over the frozen screen, onto the clipboard.
  const auto view = tree_.Extents(pid, Page("long page"), 5s);
  ASSERT_TRUE(view);
  const testing::ScreenPicture before = testing::CaptureScreen();
  ASSERT_NO_FATAL_FAILURE(Choose(pid, "MenuItem11", "MenuItem14"));
  const Target frozen{"window", "区域截图", Tree::By::kName, {}};
  ASSERT_TRUE(tree_.WaitForShowing(pid, frozen, 10s)) << "no frozen screen";
  std::this_thread::sleep_for(500ms);
  const int x0 = view->x + 100;
  const int y0 = view->y + 50;
  ASSERT_TRUE(tree_.Mouse(x0, y0, "abs"));
  ASSERT_TRUE(tree_.Mouse(x0, y0, "b1p"));
  ASSERT_TRUE(tree_.Mouse(x0 + 120, y0 + 60, "abs"));
  ASSERT_TRUE(tree_.Mouse(x0 + 240, y0 + 120, "abs"));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(testing::SaveSideBySide({testing::CaptureScreen()},
                                      fs::path(PLAYDOCK_ARTEFACTS_DIR) / "area_capture.png"));
  ASSERT_TRUE(tree_.Mouse(x0 + 240, y0 + 120, "b1r"));
  ASSERT_TRUE(testing::WaitUntil([&] { return !tree_.Find(pid, frozen, 0ms); }, 10s)) << "still frozen";
  const auto area = testing::ClipboardPicture();
  ASSERT_TRUE(area) << "nothing on the clipboard";
  EXPECT_EQ(std::pair(area->width, area->height), std::pair(240, 120));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{239, 119}, std::pair{120, 60}}) {
    EXPECT_EQ(PixelAt(*area, x, y), PixelAt(before, x0 + x, y0 + y)) << x << "," << y;
  }

  // The whole screen onto the clipboard.
  ASSERT_NO_FATAL_FAILURE(Choose(pid, "MenuItem15", "MenuItem18"));
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        const auto screen = testing::ClipboardPicture();
        return screen && screen->width == before.width && screen->height == before.height;
      },
      10s))
      << "the clipboard does not hold the screen";

  // The page to the paint program: it gets the host's picture of the page.
  ASSERT_NO_FATAL_FAILURE(Choose(pid, "MenuItem6", "MenuItem9"));
  ASSERT_TRUE(testing::WaitUntil([&] { return !testing::ReadFile(painted_).empty(); }, 20s)) << "no paint";
  std::string painted = testing::ReadFile(painted_);
  painted.pop_back();
  EXPECT_EQ(fs::path(painted).parent_path(), testing::BuiltProgram("playdock").parent_path() / "Temp");
  EXPECT_GE(testing::ReadPicture(painted).height, 5000);
  EXPECT_FALSE(shell.child.TryWait());
}

}  // namespace
}  // namespace playdock
