// Screenshots on the real main window: the page of a real host's tab, an area, the whole screen, to a file,
// the paint program (a recorder in its place) and the clipboard; and the area-capture library itself,
// driven by real mouse and key events.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <glibmm/main.h>
#include <gtkmm/clipboard.h>

#include "platform/main_loop.h"
#include "shell/capture/capture_names.h"
#include "shell/capture/pic.h"
#include "shell/capture/screen_capture.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/recording_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
// X11 last: its macros clash with names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace playdock::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using shell::N_TRzTabSheet;

// Reads one pixel's colour and leaves out any alpha. Rows lie rowstride bytes apart, which can be
// more than width times channels, so the offset must use the stride. Nothing is range-checked: x
// and y must lie inside the picture.
Rgb PixelAt(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y) {
  const guint8* p = picture->get_pixels() + static_cast<std::ptrdiff_t>(y) * picture->get_rowstride() +
                    x * picture->get_n_channels();
  return {p[0], p[1], p[2]};
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

// A page three times as high as the window: red above, blue below, nothing else.
constexpr const char* kLongPage =
    "<!doctype html><title>长页面</title><body style='margin:0'>"
    "<div style='height:1500px;background:#f00'></div><div style='height:1500px;background:#00f'></div>";

// Taller than any picture can be: red for 20,000 pixels, then blue for 20,000.
constexpr const char* kTallPage =
    "<!doctype html><title>高页面</title><body style='margin:0'>"
    "<div style='height:20000px;background:#f00'></div><div style='height:20000px;background:#00f'></div>";

// Each test queues its answers first and then calls a menu handler directly. A queued answer must
// be there before the click, because the dialog is asked for while the handler runs.
class CaptureTest : public CatalogueTest {
 protected:
  void SetUp() override {
    // The paint program: a recorder of the files it is asked to open.
    painted_ = paint_folder_ / "painted.txt";
    const fs::path recorder = paint_folder_ / "paint";
    // The script appends one line per argument, so the file keeps the files of several runs in the
    // order they were written. The path stands in single quotes and so must not contain one
    // itself.
    WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + painted_.string() + "'\n");
    fs::permissions(recorder, fs::perms::owner_all);
    // Set before the base class builds the window, so that whatever it creates or starts already
    // finds the recorder in the environment.
    setenv("PLAYDOCK_PAINT", recorder.c_str(), 1);
    CatalogueTest::SetUp();
    // Has to follow the base SetUp, which creates the window that Capture() reaches through main_.
    Capture().SetScratchFolder(ProgramFolder());
    fs::create_directories(ProgramFolder() / "Temp");
    server_.Serve("/long", kLongPage, 200, "text/html; charset=utf-8");
    server_.Serve("/tall", kTallPage, 200, "text/html; charset=utf-8");
  }
  void TearDown() override {
    // The window goes first, while the variable still names the recorder. The variable is then
    // removed because the environment belongs to the whole process and would reach the tests that
    // run after this one.
    CatalogueTest::TearDown();
    unsetenv("PLAYDOCK_PAINT");
  }

  shell::ScreenCapture& Capture() { return main_->Capture(); }

  N_TRzTabSheet& OpenLongPage(const std::string& path = "/long", const std::string& title = "长页面") {
    N_TRzTabSheet& tab = *main_->Opener().OpenGame(server_.Url(path), "", "");
    // The tab's hint turning into the page's title is the sign that the page has loaded. The check
    // is not fatal, so the tab is returned even when the title never comes.
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() == title; }));
    WaitFor([] { return false; }, 300ms);  // painted
    return tab;
  }

  // The lines the paint program was started with, once `count` have come (or the limit has passed).
  std::vector<std::string> Painted(std::size_t count, std::chrono::milliseconds limit = 10s) {
    std::vector<std::string> lines;
    // Started programs write in their own time, so the file is polled. The result may hold fewer
    // lines than asked for. A test that expects nothing asks for one line with a short limit and
    // checks that the list is empty.
    WaitFor(
        [&] {
          // Each poll reads the file from its start, so lines from the poll before must go or they
          // would be counted twice.
          lines.clear();
          std::istringstream in(ReadFile(painted_));
          for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
          }
          return lines.size() >= count;
        },
        limit);
    return lines;
  }

  // Queues one accepted save dialog with this path. One entry serves one dialog; a further dialog
  // with nothing queued counts as cancelled.
  void QueueSave(const fs::path& path) { prompts_.QueueSaveFile({true, path.string()}); }

  static void SetClipboardText(const std::string& text) {
    Gtk::Clipboard::get()->set_text(text);
    // The condition is never true, so this simply runs the main loop for the full 100 ms and lets
    // the change of clipboard owner settle.
    WaitFor([] { return false; }, 100ms);
  }

  RecordingServer server_;
  TempDir paint_folder_;
  fs::path painted_;
  TempDir out_;
};

TEST_F(CaptureTest, ThePageOfTheActiveTabGoesWholeToAFileThePaintProgramAndTheClipboard) {
  N_TRzTabSheet& tab = OpenLongPage();
  // The tab's picture is named after its handle, without an extension. The paint program is
  // expected to get exactly this file, not a copy under another name.
  const fs::path page_picture = ProgramFolder() / "Temp" / std::to_string(tab.TabHandle());

  QueueSave(out_ / "page");
  Capture().MenuItem8Click();
  ASSERT_EQ(prompts_.SaveFileRequests().size(), 1u);
  const auto& request = prompts_.SaveFileRequests()[0];
  EXPECT_EQ(request.caption, "另存为");
  EXPECT_EQ(request.filter_name, "Bitmaps (*.bmp)");
  EXPECT_EQ(request.filter_pattern, "*.bmp");
  EXPECT_TRUE(request.preview);
  // The name was given as "page", so finding "page.bmp" also shows that the extension is added.
  const auto [width, height] = BmpSize(out_ / "page.bmp");
  EXPECT_GE(height, 3000) << "the whole page, not only what the window shows";
  EXPECT_GT(width, 0);
  const auto saved = Gdk::Pixbuf::create_from_file((out_ / "page.bmp").string());
  EXPECT_EQ(PixelAt(saved, 20, 20), kRed);
  // The two blocks are 1500 pixels high each, so row 2900 lies in the blue one (1500 to 2999), far
  // below a window 700 pixels high.
  EXPECT_EQ(PixelAt(saved, 20, 2900), kBlue) << "below what the window shows";

  Capture().MenuItem9Click();
  EXPECT_EQ(Painted(1), std::vector<std::string>{page_picture.string()});

  // Text replaces whatever picture the clipboard held, so a picture found afterwards can only come
  // from the command.
  SetClipboardText("before");
  Capture().MenuItem10Click();
  const auto copied = shell::ClipboardPicture();
  ASSERT_TRUE(copied);
  EXPECT_EQ(std::pair(copied->get_width(), copied->get_height()), std::pair(width, height));
  EXPECT_EQ(PixelAt(copied, 20, 2900), kBlue);
  EXPECT_EQ(prompts_.SaveFileRequests().size(), 1u) << "the clipboard asks for nothing";
  EXPECT_TRUE(prompts_.Requests().empty());
}

TEST_F(CaptureTest, APageTallerThanAnyPictureIsCapturedAsFarAsAPictureGoes) {
  OpenLongPage("/tall", "高页面");
  QueueSave(out_ / "tall");
  Capture().MenuItem8Click();
  const auto [width, height] = BmpSize(out_ / "tall.bmp");
  // The page is 40,000 pixels high, but the picture ends at 32,767 rows, which is 2^15 - 1. The
  // file and the clipboard must both stop there, and without any message.
  EXPECT_EQ(height, 32767);
  EXPECT_GT(width, 0);
  Capture().MenuItem10Click();
  const auto copied = shell::ClipboardPicture();
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->get_height(), 32767);
  // The host draws such a page as far as the browser shows it; what it shows is the page's top.
  EXPECT_EQ(PixelAt(copied, 20, 20), kRed);
  EXPECT_TRUE(prompts_.Requests().empty());
}

TEST_F(CaptureTest, WithoutATabThePageCommandsDoNothing) {
  ASSERT_EQ(main_->Tabs().Count(), 0);
  SetClipboardText("kept");
  Capture().MenuItem8Click();
  Capture().MenuItem9Click();
  Capture().MenuItem10Click();
  EXPECT_TRUE(prompts_.SaveFileRequests().empty());
  // Waits the whole second, since a program started by mistake would need time to leave its line.
  EXPECT_TRUE(Painted(1, 1s).empty());
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "kept");
}

TEST_F(CaptureTest, APictureLeftFromAnEarlierCaptureIsNeverTakenForTheNewOne) {
  N_TRzTabSheet& tab = OpenLongPage();
  const fs::path page_picture = ProgramFolder() / "Temp" / std::to_string(tab.TabHandle());
  // An old picture of the tab, and in the way of the new one a folder where the host writes it first:
  // the host cannot draw the page this time.
  WriteFile(page_picture, "an old picture");
  // A folder under the ".part" name keeps a file from being written there. The "x" inside keeps it
  // from being empty, so a plain remove or a rename over it fails as well.
  fs::create_directories(page_picture.string() + ".part/x");

  Capture().MenuItem8Click();
  Capture().MenuItem9Click();
  EXPECT_TRUE(prompts_.SaveFileRequests().empty());
  EXPECT_TRUE(Painted(1, 1s).empty());
  // The old picture has to be gone even though the capture failed; left in place, it could pass
  // for the result of a later one.
  EXPECT_FALSE(fs::exists(page_picture));
}

TEST_F(CaptureTest, SavingAsksBeforeItReplacesAFileAndNoGoesBackToTheDialog) {
  OpenLongPage();
  const fs::path file = out_ / "shot.bmp";
  WriteFile(file, "the user's own file");

  // The path through the command is: "shot" becomes "shot.bmp", that file exists, the question is
  // answered with No, and the dialog opens again with that name and folder. Nothing is queued for
  // the second dialog, which ends the command.
  QueueSave(out_ / "shot");  // the extension is added, and then the name is taken
  prompts_.QueueAnswer(platform::MessageAnswer::kNo);
  Capture().MenuItem8Click();  // the dialog a second time is cancelled
  ASSERT_EQ(prompts_.Requests().size(), 1u);
  const auto& question = prompts_.Requests()[0];
  EXPECT_EQ(question.text, "shot.bmp 已存在。\n要替换它吗？");
  EXPECT_EQ(question.caption, "确认另存为");
  EXPECT_EQ(question.buttons, platform::MessageButtons::kYesNo);
  EXPECT_EQ(platform::DefaultAnswer(question), platform::MessageAnswer::kNo) << "Enter keeps the file";
  ASSERT_EQ(prompts_.SaveFileRequests().size(), 2u);
  EXPECT_EQ(prompts_.SaveFileRequests()[1].name, "shot.bmp");
  EXPECT_EQ(prompts_.SaveFileRequests()[1].folder, out_.Path().string());
  EXPECT_EQ(ReadFile(file), "the user's own file");

  // This name already has its extension, and the file is replaced under the same name.
  QueueSave(file);
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  Capture().MenuItem8Click();
  EXPECT_GE(BmpSize(file).second, 3000) << "replaced once the user said so";
}

TEST_F(CaptureTest, AFolderThatIsMissingEndsQuietlyAndOneThatCannotBeWrittenIsReported) {
  OpenLongPage();
  QueueSave(out_ / "missing" / "shot");
  Capture().MenuItem8Click();
  EXPECT_TRUE(prompts_.Requests().empty());
  EXPECT_FALSE(fs::exists(out_ / "missing"));

  const fs::path locked = out_ / "locked";
  fs::create_directories(locked);
  // The folder stays read-only for as long as this object lives, so it has to last until the final
  // check.
  const ReadOnlyFolder read_only(locked);
  if (!read_only.Effective()) {
    GTEST_SKIP() << "this file system cannot refuse writes to root";
  }
  QueueSave(locked / "shot.bmp");
  Capture().MenuItem8Click();
  ASSERT_EQ(prompts_.Requests().size(), 1u);
  EXPECT_EQ(prompts_.Requests()[0].text, "图片保存失败！\n" + (locked / "shot.bmp").string());
  EXPECT_EQ(prompts_.Requests()[0].icon, platform::MessageIcon::kError);
  // A failed save must not leave a partial or temporary file behind.
  EXPECT_TRUE(fs::is_empty(locked));
}

TEST_F(CaptureTest, AnAreaGoesToAFileOrToTimeStampedPaintFilesInTheProgramsTempFolder) {
  // The fill value is read as red, green, blue, alpha, so this is solid green. The size of 40 by
  // 30 is what identifies the picture in the files checked below.
  auto marked = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 40, 30);
  marked->fill(0x00FF00FF);
  int calls = 0;
  bool succeed = true;
  // Stands in for the area library and keeps its contract: the picture goes onto the clipboard and
  // true is returned, or false on cancelling. It refers to local variables, so no area command may
  // use it after the test body ends.
  Capture().SetAreaCapture([&] {
    ++calls;
    if (succeed) {
      shell::PutOnClipboard(marked);
    }
    return succeed;
  });

  QueueSave(out_ / "area");
  Capture().MenuItem12Click();
  ASSERT_EQ(BmpSize(out_ / "area.bmp"), std::pair(40, 30));
  EXPECT_EQ(PixelAt(Gdk::Pixbuf::create_from_file((out_ / "area.bmp").string()), 5, 5), (Rgb{0, 255, 0}));

  // Twice within a second: two files, both in "Temp/" (which the exit clean-up removes).
  Capture().MenuItem13Click();
  Capture().MenuItem13Click();
  const auto painted = Painted(2);
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_NE(painted[0], painted[1]);
  for (const auto& file : painted) {
    EXPECT_EQ(fs::path(file).parent_path(), ProgramFolder() / "Temp");
    EXPECT_EQ(BmpSize(file), std::pair(40, 30)) << file;
  }

  SetClipboardText("kept");
  Capture().MenuItem14Click();
  EXPECT_TRUE(shell::ClipboardPicture()) << "the library left the picture there";
  // One call for the file, two for the paint program and one for the clipboard.
  EXPECT_EQ(calls, 4);

  // Cancelled in the library, or nothing on the clipboard: nothing is asked or written.
  succeed = false;
  Capture().MenuItem12Click();
  Capture().MenuItem13Click();
  // Here the capture reports success but leaves no picture, so the commands must check the
  // clipboard as well as the returned value.
  Capture().SetAreaCapture([] {
    Gtk::Clipboard::get()->clear();
    return true;
  });
  Capture().MenuItem12Click();
  Capture().MenuItem13Click();
  EXPECT_EQ(prompts_.SaveFileRequests().size(), 1u);
  // Asks for a third line and gets the same two after a second, which shows that none of the last
  // four commands started the paint program.
  EXPECT_EQ(Painted(3, 1s).size(), 2u);
}

TEST_F(CaptureTest, TheWholeScreenShowsTheCursorOnlyForThePaintProgram) {
  N_TRzTabSheet& tab = OpenLongPage();
  // The pointer in the middle of the red page.
  int x = 0;
  int y = 0;
  tab.get_window()->get_origin(x, y);
  const int px = x + tab.get_allocated_width() / 2;
  const int py = y + tab.get_allocated_height() / 2;
  // The pointer is moved over a separate X connection. XSync makes the server handle the motion
  // before that connection is closed.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  WaitFor([] { return false; }, 300ms);

  const auto root = Gdk::Window::get_default_root_window();
  Capture().MenuItem18Click();
  const auto copied = shell::ClipboardPicture();
  ASSERT_TRUE(copied);
  EXPECT_EQ(std::pair(copied->get_width(), copied->get_height()),
            std::pair(root->get_width(), root->get_height()));

  QueueSave(out_ / "screen");
  Capture().MenuItem16Click();
  const auto saved = Gdk::Pixbuf::create_from_file((out_ / "screen.bmp").string());
  Capture().MenuItem17Click();
  const auto painted = Painted(1);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(fs::path(painted[0]).parent_path(), ProgramFolder() / "Temp");
  const auto with_cursor = Gdk::Pixbuf::create_from_file(painted[0]);

  // Around the pointer: red everywhere without the cursor, and something else where the cursor is drawn.
  int not_red_without = 0;
  int not_red_with = 0;
  // The square of 20 by 20 pixels starts 4 pixels above and left of the pointer, since a cursor's
  // image may reach beyond its hot spot on either side. Both pictures without a cursor add to one
  // count, so 800 pixels have to be exactly red.
  for (int dy = -4; dy < 16; ++dy) {
    for (int dx = -4; dx < 16; ++dx) {
      not_red_without += PixelAt(copied, px + dx, py + dy) != kRed;
      not_red_without += PixelAt(saved, px + dx, py + dy) != kRed;
      not_red_with += PixelAt(with_cursor, px + dx, py + dy) != kRed;
    }
  }
  EXPECT_EQ(not_red_without, 0);
  EXPECT_GT(not_red_with, 10);
}

TEST_F(CaptureTest, WithoutAPaintProgramTheUserIsToldWhereThePictureIs) {
  // With both data folders pointing to an empty one, no installed application can be found to open
  // a picture.
  TempDir no_applications;
  for (const char* variable : {"XDG_DATA_DIRS", "XDG_DATA_HOME"}) {
    setenv(variable, no_applications.Path().c_str(), 1);
  }
  unsetenv("PLAYDOCK_PAINT");  // the desktop's default application for pictures, and there is none
  Capture().SetAreaCapture([] {
    shell::PutOnClipboard(Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 4, 4));
    return true;
  });
  Capture().MenuItem13Click();
  // The second way to fail: a paint program is named, but no such file exists. Together with the
  // area command above this gives the two messages expected below.
  setenv("PLAYDOCK_PAINT", (no_applications / "no-such-paint").c_str(), 1);
  Capture().MenuItem17Click();
  unsetenv("XDG_DATA_DIRS");

  ASSERT_EQ(prompts_.Requests().size(), 2u);
  for (const auto& message : prompts_.Requests()) {
    const std::string prefix = "没有找到可以打开图片的画图程序。\n图片保存在：";
    ASSERT_TRUE(message.text.starts_with(prefix)) << message.text;
    // The message ends with the path, so everything after the prefix is taken as the file name and
    // must lead to a readable picture.
    const fs::path kept = message.text.substr(prefix.size());
    EXPECT_EQ(kept.parent_path(), ProgramFolder() / "Temp");
    EXPECT_GT(BmpSize(kept).first, 0) << "the picture is there to be found";
  }
}

// The area-capture library beside the built program, with the mouse and keyboard of the X server.
class AreaLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    // Something of a known colour to mark: a green window at (100, 100).
    target_.set_decorated(false);
    // The window covers 100 to 399 across and 100 to 299 down, so the drags in these tests stay on
    // green. It has no decorations, as a frame would shift its contents.
    target_.move(100, 100);
    target_.set_default_size(300, 200);
    target_.override_background_color(Gdk::RGBA("#00ff00"));
    target_.show();
    platform::IterateUntil([&] { return target_.get_mapped(); }, 5s);
    platform::IterateUntil([] { return false; }, 500ms);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at its assertion, and then there is no connection to
    // close.
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }

  // Once the frozen screen shows, these steps run one after the other, 100 ms apart.
  using Step = std::function<void(Display*)>;
  bool CaptureWith(std::vector<Step> steps) {
    // The capture call below returns only when the capture is over, so the steps must come from a
    // timer that is connected beforehand and fires while the call runs.
    sigc::connection driver = Glib::signal_timeout().connect(
        [this, steps, next = std::size_t{0}, settled = 0]() mutable {
          // The counter rises only on ticks that see the frozen screen. The first two such ticks
          // do nothing and the third takes the first step, which gives the screen about 200 ms to
          // settle. If the screen closes, no further step is taken.
          if (!FrozenScreenShows() || ++settled < 3) {
            return true;
          }
          if (next < steps.size()) {
            steps[next++](display_);
            XSync(display_, False);
          }
          return next < steps.size();
        },
        100);
    const bool captured = shell::AreaCapture(PLAYDOCK_APP_DIR);
    // The timer ends itself after the last step. This stops it when the capture finished or failed
    // earlier, so that no step leaks into a later capture.
    driver.disconnect();
    return captured;
  }

  static bool FrozenScreenShows() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      // Looks through this process's own GTK windows, since the library opens its window here.
      // Name, type and being mapped must all match.
      if (window->get_mapped() && window->get_type_hint() == Gdk::WINDOW_TYPE_HINT_NORMAL &&
          window->get_accessible()->get_name() == "区域截图") {
        return true;
      }
    }
    return false;
  }

  static Step Move(int x, int y) {
    return [x, y](Display* d) { XTestFakeMotionEvent(d, -1, x, y, CurrentTime); };
  }
  static Step Button(unsigned button, bool down) {
    return [button, down](Display* d) { XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime); };
  }
  static Step Key(unsigned long symbol) {
    return [symbol](Display* d) {
      // XTest sends key codes, not symbols, so the symbol is looked up in the server's current
      // keyboard map. Press and release belong to one step.
      const KeyCode code = XKeysymToKeycode(d, symbol);
      XTestFakeKeyEvent(d, code, True, CurrentTime);
      XTestFakeKeyEvent(d, code, False, CurrentTime);
    };
  }

  Display* display_ = nullptr;
  Gtk::Window target_;
};

TEST_F(AreaLibraryTest, ADragMarksTheAreaAndAClickAloneMarksNothing) {
  Gtk::Clipboard::get()->set_text("before");
  const bool captured =
      CaptureWith({Move(150, 150), Button(1, true), Button(1, false),  // a click
                   Move(120, 130), Button(1, true), Move(200, 180), Move(320, 230), Button(1, false)});
  ASSERT_TRUE(captured);
  const auto picture = shell::ClipboardPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(std::pair(picture->get_width(), picture->get_height()), std::pair(200, 100));
  EXPECT_EQ(PixelAt(picture, 0, 0), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(picture, 199, 99), (Rgb{0, 255, 0}));
  EXPECT_FALSE(FrozenScreenShows());
}

TEST_F(AreaLibraryTest, EscOrTheRightButtonCancelAndLeaveTheClipboardAlone) {
  const std::vector<std::pair<const char*, std::vector<Step>>> cancels = {
      {"Esc before a drag", {Move(150, 150), Key(XK_Escape)}},
      {"Esc during a drag",
       {Move(150, 150), Button(1, true), Move(250, 250), Key(XK_Escape), Button(1, false)}},
      {"the right button", {Move(150, 150), Button(3, true), Button(3, false)}},
  };
  for (const auto& [name, steps] : cancels) {
    // Set anew for each case, so that one case's result cannot hide a change made by the next.
    Gtk::Clipboard::get()->set_text("kept");
    EXPECT_FALSE(CaptureWith(steps)) << name;
    EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "kept") << name;
    EXPECT_FALSE(FrozenScreenShows()) << name;
  }
}

TEST_F(AreaLibraryTest, WithoutTheLibraryBesideTheProgramNothingIsCaptured) {
  TempDir empty;
  EXPECT_FALSE(shell::AreaCapture(empty.Path()));
  // The file now has the right name but cannot be loaded, which must end like a missing one:
  // false, and no crash.
  WriteFile(empty / shell::kAreaCaptureLibrary, "not a library");
  EXPECT_FALSE(shell::AreaCapture(empty.Path()));
}

}  // namespace
}  // namespace playdock::testing
