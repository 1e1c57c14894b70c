// The main window's frame and its way out on the real window, with real hosts and the demo site's pages:
// maximising to the work area, the left panel, the wheel over the tabs, the tray without a tray, the
// exit clean-up (a hung host included) and clearing the shell's own browsing data.
#include <gdkmm/monitor.h>
#include <glibmm/miscutils.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include "host/contract/web_control_class.h"
#include "platform/class_registry.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/user_registry.h"
#include "startup/profile.h"
#include "store/settings_queries.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/shell/system_tray.h"
#include "tests/support/demo_site_process.h"
// After the toolkit, whose headers bring in the rest of Xlib.
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace playdock::testing {
namespace {

namespace fs = std::filesystem;
using shell::LeftPanel;
using shell::N_TRzTabSheet;

// Drives the real main window against the demo site. Quitting is replaced by a counter, so a test
// can run the whole exit path and still look at the window afterwards.
class MainWindowTest : public WithDemoSite<CatalogueTest> {
 protected:
  void SetUp() override {
    // Exported before the base set-up, so that whatever the base creates already finds the demo
    // site's address in the environment.
    setenv("PLAYDOCK_SITE", Site().Base().c_str(), 1);
    CatalogueTest::SetUp();
    main_->SetQuit([this] { ++quits_; });
  }
  // Undoes SetUp in reverse: the variable stays until the base has been torn down and is then
  // removed, so a later test in the same process does not inherit this site's address.
  void TearDown() override {
    CatalogueTest::TearDown();
    unsetenv("PLAYDOCK_SITE");
  }

  // Returns once the tab's hint is no longer the loading caption. The result of OpenGame is
  // dereferenced unchecked, so the path has to give an address that the opener accepts. A timeout
  // fails the test but still returns the tab.
  N_TRzTabSheet& OpenPage(const std::string& path) {
    N_TRzTabSheet& tab = *main_->Opener().OpenGame(Site().Base() + path, "", "");
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() != shell::kLoadingCaption; })) << path;
    return tab;
  }

  // The toolkit's current view of position and size. It trails a move or resize until the window
  // system's events have been served, so tests go through WaitForBounds instead of comparing once.
  shell::Bounds Now() {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    main_->get_position(left, top);
    main_->get_size(width, height);
    return {left, top, width, height};
  }
  // All four numbers must match in the same poll, so a window that has moved but not yet been
  // resized keeps the wait going.
  bool WaitForBounds(const shell::Bounds& wanted) {
    return WaitFor([&] { return Now() == wanted; }, std::chrono::seconds(5));
  }
  // Used in failure messages: left 10, top 20, width 800 and height 600 read as "10,20 800x600".
  static std::string Text(const shell::Bounds& b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
  }

  // Raised by the hook set in SetUp. Tests compare it with an exact number, so a doubled quit
  // fails just as a missing one does.
  int quits_ = 0;
};

TEST_F(MainWindowTest, TheWindowStartsOnTheWorkAreaAndTogglesBackToItsCreationBoundsAndAgain) {
  auto& frame = main_->Frame();
  const shell::Bounds work_area = frame.WorkArea();
  EXPECT_TRUE(frame.Maximised());
  EXPECT_TRUE(WaitForBounds(work_area)) << Text(Now()) << " instead of " << Text(work_area);

  Gdk::Rectangle screen;
  // The expected creation bounds are worked out from the monitor's full geometry, not from the
  // work area used above, so the two wanted rectangles have different sources.
  main_->get_display()->get_monitor_at_window(main_->get_window())->get_geometry(screen);
  const shell::Bounds created =
      shell::CentredDesignBounds({screen.get_x(), screen.get_y(), screen.get_width(), screen.get_height()});
  frame.MaxButton().clicked();
  // The flag has to change within the click itself, while the window's real bounds follow later
  // and are waited for.
  EXPECT_FALSE(frame.Maximised());
  EXPECT_TRUE(WaitForBounds(created)) << Text(Now()) << " instead of " << Text(created);

  // A double click on the caption row toggles in the same way, once the click is over.
  frame.pnlMainBtnDblClick();
  // Still unchanged right after the handler, because the toggle is put off to the main loop.
  // Checking before and after the wait pins down that delay.
  EXPECT_FALSE(frame.Maximised());
  EXPECT_TRUE(WaitFor([&] { return frame.Maximised(); }, std::chrono::seconds(2)));
  EXPECT_TRUE(WaitForBounds(work_area)) << Text(Now());
}

TEST_F(MainWindowTest, TheLeftPanelFoldsToItsStripAndComesBackNarrowerThanDesigned) {
  LeftPanel& left = main_->Left();
  Gtk::Widget& panel = left.Widget();
  // The widths are fixed numbers: 187 at the start, 7 when folded and 185 after unfolding. The
  // panel comes back two pixels narrower, so the last value must not be replaced by the first.
  EXPECT_TRUE(WaitFor([&] { return panel.get_allocated_width() == 187; }, std::chrono::seconds(5)))
      << panel.get_allocated_width();
  left.btnSpotClick();
  // Folded() answers at once, but the allocated width changes only with the next layout pass,
  // hence the wait that follows.
  EXPECT_TRUE(left.Folded());
  EXPECT_TRUE(WaitFor([&] { return panel.get_allocated_width() == 7; }, std::chrono::seconds(5)))
      << panel.get_allocated_width();
  left.btnSpotClick();
  EXPECT_FALSE(left.Folded());
  EXPECT_TRUE(WaitFor([&] { return panel.get_allocated_width() == 185; }, std::chrono::seconds(5)))
      << panel.get_allocated_width();
}

TEST_F(MainWindowTest, OnePanelIsOpenAtATimeAndTakesTheInnerHeightLessTheReserve) {
  LeftPanel& left = main_->Left();
  EXPECT_TRUE(left.Expanded(LeftPanel::kWebGames));
  const auto open_height = [&](LeftPanel::Panel panel) { return left.At(panel).get_allocated_height(); };
  // Worked out anew at each poll, since the free height depends on the window's size. A value
  // taken once would be stale after the resize at the end of this test.
  const auto wanted = [&] { return shell::ExpandedPanelHeight(left.pnlLeftInHeight()); };
  EXPECT_TRUE(WaitFor([&] { return open_height(LeftPanel::kWebGames) == wanted(); }, std::chrono::seconds(5)))
      << open_height(LeftPanel::kWebGames) << " instead of " << wanted();

  left.Expand(LeftPanel::kMiniGames);
  EXPECT_TRUE(left.Expanded(LeftPanel::kMiniGames));
  for (auto other :
       {LeftPanel::kHistory, LeftPanel::kWebGames, LeftPanel::kCommunities, LeftPanel::kFavourites}) {
    EXPECT_FALSE(left.Expanded(other)) << other;
  }
  EXPECT_TRUE(
      WaitFor([&] { return open_height(LeftPanel::kMiniGames) == wanted(); }, std::chrono::seconds(5)))
      << open_height(LeftPanel::kMiniGames) << " instead of " << wanted();
  // A closed panel keeps its header row, so its height does not drop to zero. With whole pixels,
  // "less than header height + 1" means at most the header height.
  EXPECT_LT(open_height(LeftPanel::kWebGames), shell::kCategoryHeaderHeight + 1);

  // A person opens a panel by its header: the same rule.
  left.At(LeftPanel::kHistory).set_expanded(true);
  // The panel was opened through the widget and not through Expand(), so closing the previous one
  // must also follow from the widget's own change of state.
  EXPECT_FALSE(left.Expanded(LeftPanel::kMiniGames));
  EXPECT_TRUE(WaitFor([&] { return open_height(LeftPanel::kHistory) == wanted(); }, std::chrono::seconds(5)));
  // A larger window gives the open panel the new free height.
  main_->Frame().MaxButton().clicked();
  // The condition is never true, so this only runs the main loop for 300 ms. Without it the next
  // wait could pass at once on the old layout, in which both heights still agree.
  WaitFor([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(WaitFor([&] { return open_height(LeftPanel::kHistory) == wanted(); }, std::chrono::seconds(5)))
      << open_height(LeftPanel::kHistory) << " instead of " << wanted();
}

TEST_F(MainWindowTest, TheWheelOverATabStepsThroughTheTabsWithoutGoingPastTheEnds) {
  OpenPage("/news/");
  OpenPage("/ee/top.htm");
  N_TRzTabSheet& last = OpenPage("/status");
  shell::TabStrip& tabs = main_->Tabs();
  ASSERT_TRUE(tabs.IsActive(last));
  // Gives the tab labels time to get their final places, as screen coordinates are read from them
  // next.
  WaitFor([] { return false; }, std::chrono::milliseconds(200));

  // The pointer is put over the first tab while the last one is active. The steps below therefore
  // count from the active tab, not from the tab under the pointer.
  Gtk::Widget* label = dynamic_cast<Gtk::Notebook&>(tabs.Widget()).get_tab_label(*tabs.At(0));
  ASSERT_NE(label, nullptr);
  int x = 0;
  int y = 0;
  label->get_window()->get_origin(x, y);
  GdkEventScroll wheel{};
  wheel.type = GDK_SCROLL;
  // Screen coordinates are the origin of the label's window plus the label's place in it, and 5
  // pixels more to land inside. An origin of 100 and an allocation at 40 give 145.
  wheel.x_root = x + label->get_allocation().get_x() + 5;
  wheel.y_root = y + label->get_allocation().get_y() + 5;

  wheel.direction = GDK_SCROLL_DOWN;
  // The wheel event counts as handled even when there is no further tab to step to: with three
  // tabs, index 2 is the end.
  EXPECT_TRUE(tabs.FormMouseWheel(&wheel));
  EXPECT_EQ(tabs.ActiveIndex(), 2) << "the last tab stays";
  wheel.direction = GDK_SCROLL_UP;
  EXPECT_TRUE(tabs.FormMouseWheel(&wheel));
  EXPECT_EQ(tabs.ActiveIndex(), 1);
  // Smooth scrolling carries no up or down direction, only an amount, so the sign of delta_y has
  // to decide the step.
  wheel.direction = GDK_SCROLL_SMOOTH;
  wheel.delta_y = 1.0;  // towards the user: down
  EXPECT_TRUE(tabs.FormMouseWheel(&wheel));
  EXPECT_EQ(tabs.ActiveIndex(), 2);

  // Over the catalogue the wheel is the tree's: no tab changes.
  main_->Catalogue().WebGames().View().get_window()->get_origin(x, y);
  wheel.x_root = x + 10;
  wheel.y_root = y + 10;
  wheel.direction = GDK_SCROLL_UP;
  // False leaves the event to the widget under the pointer; returning true here would keep the
  // tree from scrolling.
  EXPECT_FALSE(tabs.FormMouseWheel(&wheel));
  EXPECT_EQ(tabs.ActiveIndex(), 2);
}

TEST_F(MainWindowTest, WithoutATrayTheCloseSettingMinimisesToTheTaskBarAndCtrlBBringsItBack) {
  // The delivered row, as the program ships it.
  db_.ExecutePlain("INSERT INTO t_base (basename, BASEVALUE) VALUES ('CLOSETYPE', '0')");
  // The rest of the test rests on this: with a tray present the window would be hidden instead of
  // minimised.
  ASSERT_EQ(main_->TrayIcon().Current(), shell::Tray::Kind::kTaskBar);  // no tray on this display
  main_->Frame().CloseButton().clicked();
  // InTray() means "put away", not "in a real tray": it is true here although the window is merely
  // iconified and still counts as visible.
  EXPECT_TRUE(main_->TrayIcon().InTray());
  EXPECT_TRUE(main_->get_visible()) << "hidden with no way back";
  EXPECT_TRUE(WaitFor([&] { return (main_->get_window()->get_state() & Gdk::WINDOW_STATE_ICONIFIED) != 0; },
                      std::chrono::seconds(5)));
  // The signal is emitted directly, so this covers the reaction to the key and not the grabbing of
  // it.
  main_->Keys().signal_tray_key().emit();
  EXPECT_FALSE(main_->TrayIcon().InTray());
  EXPECT_TRUE(WaitFor([&] { return (main_->get_window()->get_state() & Gdk::WINDOW_STATE_ICONIFIED) == 0; },
                      std::chrono::seconds(5)));
  EXPECT_EQ(quits_, 0);

  // "1": the close button ends the program.
  store::WriteCloseType(db_, "1");
  // The same button now quits: the setting written just before takes effect at the next click,
  // without a new window.
  main_->Frame().CloseButton().clicked();
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(main_->get_visible());
}

TEST_F(MainWindowTest, WithATrayTheWindowHidesInItWhilePagesLiveOnAndComesBackWithThem) {
  N_TRzTabSheet& tab = OpenPage("/news/");
  // Noted before the window is hidden, so the later checks prove that this very process lived on
  // and was not replaced by a new host.
  const pid_t host = tab.SharedWebControl()->HostPid();
  // The tray turns up only now, with the window already running, so the wait below also covers an
  // icon that has to move into a tray that arrives late.
  SystemTray tray;
  shell::Tray& icon = main_->TrayIcon();
  ASSERT_TRUE(
      WaitFor([&] { return icon.Current() == shell::Tray::Kind::kStatusIcon; }, std::chrono::seconds(10)))
      << "the icon did not get into the tray";

  main_->Frame().MinButton().clicked();
  EXPECT_TRUE(icon.InTray());
  EXPECT_FALSE(main_->get_visible());
  // Hidden is not gone: the hosts keep their pages.
  WaitFor([] { return false; }, std::chrono::seconds(2));
  EXPECT_TRUE(platform::IsRunning(host));

  main_->Keys().signal_tray_key().emit();
  EXPECT_FALSE(icon.InTray());
  EXPECT_TRUE(main_->get_visible());
  // The page is another process's window plugged into the tab's socket. A running host alone would
  // not show that the page is displayed again, so the plug window itself is checked.
  EXPECT_TRUE(
      WaitFor([&] { return static_cast<bool>(tab.PageSocket().get_plug_window()); }, std::chrono::seconds(5)))
      << "the page did not come back into its tab";
  EXPECT_EQ(main_->Tabs().Count(), 1);

  // Minimised by the window manager (a task bar button): into the tray as well.
  main_->iconify();
  // Unlike the window's own button, iconify() takes effect through the window manager, so hiding
  // can only follow once the new state has been reported.
  EXPECT_TRUE(WaitFor([&] { return !main_->get_visible(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(icon.InTray());
  icon.RestoreApp();
  EXPECT_TRUE(main_->get_visible());
  // The window was iconified before it was hidden, so showing it is not enough: it must also leave
  // the iconified state, or it would come back minimised.
  EXPECT_TRUE(WaitFor([&] { return (main_->get_window()->get_state() & Gdk::WINDOW_STATE_ICONIFIED) == 0; },
                      std::chrono::seconds(5)));
  EXPECT_TRUE(platform::IsRunning(host));
}

// Pings the window from a connection of its own, as a window manager does, every `every` until told to
// stop, and records when each answer came.
class WindowManagerPing {
 public:
  WindowManagerPing(Window window, std::chrono::milliseconds every)
      : thread_([this, window, every] { Run(window, every); }) {}
  // The loop looks at the flag about every 20 ms, so the join is short. Joining is required, as
  // destroying a running std::thread ends the process.
  ~WindowManagerPing() {
    stop_ = true;
    thread_.join();
  }
  // The answers, as times after the pinger started.
  std::vector<std::chrono::milliseconds> Answers() {
    // Hands out a copy made under the lock, because the thread may append while the caller reads.
    const std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  void Run(Window window, std::chrono::milliseconds every) {
    // A connection of its own keeps this thread away from the toolkit's display and lets it ping
    // while the main thread is busy. If none can be opened, no answers are recorded.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      return;
    }
    const Window root = DefaultRootWindow(display);
    // A client answers a ping by sending the message back to the root window, where only those who
    // selected substructure events receive it. Without this mask no answer would arrive.
    XSelectInput(display, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    while (!stop_) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= next) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        // The _NET_WM_PING layout: the protocol atom, a timestamp and the pinged window. The
        // answer carries the same values, which is how it is recognised below.
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = static_cast<long>(window);
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
        // Counted from now and not from the planned time, so a late round does not cause a burst
        // of pings to catch up.
        next = now + every;
      }
      // XNextEvent blocks on an empty queue, so it is called only while events are pending;
      // otherwise the thread could miss the request to stop.
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // The root window reports other events too. Only a ping naming this window counts as its
        // answer.
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == ping &&
            static_cast<Window>(event.xclient.data.l[2]) == window) {
          const std::lock_guard lock(mutex_);
          answers_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now() - start));
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
  }

  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::vector<std::chrono::milliseconds> answers_;
  // Declared last on purpose: members are built in this order, so the flag, the mutex and the list
  // exist before the thread starts using them.
  std::thread thread_;
};

TEST_F(MainWindowTest, AHostThatNeverAnswersItsStartLeavesTheWindowAnsweringAndItsTabSaysWhy) {
  // The registered host program starts and then says nothing: not as the host launcher, not as a host.
  const fs::path silent = ProgramFolder() / "silent" / "playdock";
  fs::create_directories(silent.parent_path());
  fs::copy_file(LOOK_ALIKE, silent);
  auto registry = platform::UserRegistry::ForCurrentUser();
  platform::RegisterLocalServer(registry, host::WebControlClass(), silent.string());
  main_->present();
  // The window must exist in the window system before its X id can be read for the pinger.
  ASSERT_TRUE(WaitFor([&] { return main_->get_window() && main_->get_window()->is_visible(); }));
  const auto window = static_cast<Window>(gdk_x11_window_get_xid(main_->get_window()->gobj()));

  const auto start = std::chrono::steady_clock::now();
  std::chrono::milliseconds opened{};
  std::vector<std::chrono::milliseconds> answers;
  {
    WindowManagerPing pinger(window, std::chrono::seconds(2));
    // This call returns only when the start has succeeded or been given up. Pings are answered in
    // that time only if the wait inside it keeps serving the window's events.
    N_TRzTabSheet& tab = *main_->Opener().OpenGame(Site().Base() + "/news/", "", "");
    opened = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_TRUE(tab.PageLost());
    EXPECT_EQ(tab.LostPanel().Reason().get_text(), shell::kPageNotOpenedText);
    EXPECT_NE(tab.LostPanel().Detail().get_text().find(host::kHostStartFailedText), std::string::npos)
        << tab.LostPanel().Detail().get_text();
    answers = pinger.Answers();
  }
  // Within the launcher's and the host's start bounds, and not a moment of it without the window answering.
  EXPECT_LT(opened, host::kHostStartLimit + std::chrono::seconds(10));
  EXPECT_GT(opened, std::chrono::seconds(4)) << "the open did not wait for the host at all";
  std::vector<std::chrono::milliseconds> during;
  // Answers that came after the open returned are left out, as they would hide a window that froze
  // during the wait.
  std::copy_if(answers.begin(), answers.end(), std::back_inserter(during),
               [&](std::chrono::milliseconds at) { return at < opened; });
  // One ping goes out every two seconds and one answer may be missing at the edge: an open of 10 s
  // gives 10 / 2 - 1, so at least 4 answers.
  EXPECT_GE(during.size(), static_cast<std::size_t>(opened / std::chrono::seconds(2)) - 1)
      << "the window did not answer the window manager while the host was waited for";

  // Nothing of the silent program is left, and the tab starts no host by itself afterwards.
  EXPECT_TRUE(WaitFor([&] {
    for (const pid_t pid : platform::Descendants(getpid())) {
      if (platform::ExecutableName(pid) == "playdock" &&
          fs::read_symlink("/proc/" + std::to_string(pid) + "/exe") == silent) {
        return false;
      }
    }
    return true;
  }));
}

TEST_F(MainWindowTest, ExitReleasesEveryHostEvenOneThatHangsAndDeletesOnlyTheScratchData) {
  N_TRzTabSheet& first = OpenPage("/news/");
  N_TRzTabSheet& second = OpenPage("/ee/top.htm");
  const pid_t hung = first.SharedWebControl()->HostPid();
  const pid_t other = second.SharedWebControl()->HostPid();
  ASSERT_GT(hung, 0);
  ASSERT_GT(other, 0);
  const fs::path root = startup::ProfileRedirection::ProfileRoot();
  // Stands for a named account's profile next to the scratch ones. The clean-up must leave it and
  // its file alone.
  const fs::path account = root / "VelkorCache" / "张三";
  fs::create_directories(account);
  std::ofstream(account / "cookies.sqlite") << "x";
  std::vector<fs::path> anonymous;
  for (const auto& entry : fs::directory_iterator(root / "VelkorCache")) {
    if (entry.path().filename().string().starts_with("AppTemp")) {
      anonymous.push_back(entry.path());
    }
  }
  // Both pages were opened without an account, and each has its own scratch profile. The exact
  // number also keeps the later deletion check from passing on an empty list.
  ASSERT_EQ(anonymous.size(), 2u);
  const fs::path pictures = fs::path(platform::ProgramFolder()) / "WebImage";
  // Checked beforehand, since the folder's absence after the exit proves something only if it was
  // there.
  ASSERT_TRUE(fs::exists(pictures));

  // The engine's processes of both hosts: they could still write into the profiles they use.
  std::vector<pid_t> processes = platform::Descendants(hung);
  // Collected before the exit: once a host is dead its children get another parent and can no
  // longer be found through it.
  for (const pid_t pid : platform::Descendants(other)) {
    processes.push_back(pid);
  }
  ASSERT_FALSE(processes.empty());

  // This host no longer answers anything.
  ASSERT_EQ(kill(hung, SIGSTOP), 0);
  main_->Halt();
  EXPECT_EQ(quits_, 1);
  EXPECT_FALSE(main_->get_visible());
  EXPECT_EQ(main_->Tabs().Count(), 0);
  // Gone before the scratch data was deleted, not some time after.
  for (const pid_t pid : processes) {
    // Checked without a wait, unlike the hosts themselves below: a process still alive here could
    // write into a folder while it is being deleted.
    EXPECT_FALSE(platform::IsRunning(pid)) << "process " << pid << " of a host outlived the clean-up";
  }
  EXPECT_TRUE(WaitFor([&] { return !platform::IsRunning(hung) && !platform::IsRunning(other); },
                      std::chrono::seconds(5)))
      << "a host outlived the exit";
  for (const auto& folder : anonymous) {
    EXPECT_FALSE(fs::exists(folder)) << folder;
  }
  EXPECT_TRUE(fs::exists(account / "cookies.sqlite"));
  EXPECT_FALSE(fs::exists(pictures));
  EXPECT_FALSE(fs::exists(fs::path(platform::ProgramFolder()) / "Temp"));

  // A second exit request while (or after) the first runs does nothing.
  main_->Halt();
  EXPECT_EQ(quits_, 1);
}

TEST_F(MainWindowTest, AHotKeyThatAnotherProgramHoldsIsReportedAndTheOtherStillWorks) {
  // Another program on the desktop holds Ctrl+B.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const KeyCode b = XKeysymToKeycode(other, XK_b);
  // The X server gives a key combination on a window to one client at a time, so a later grab of
  // the same one is refused.
  XGrabKey(other, b, ControlMask, DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
  // Waits until the server has handled the grab. Left in the buffer, it could lose the race
  // against Register(), which uses another connection.
  XSync(other, False);

  shell::HotKeys keys;
  // Register() returns the keys it could not get. A list with just the tray key means that the
  // others were taken in spite of the refusal.
  EXPECT_EQ(keys.Register(), std::vector<std::string>{shell::HotKeys::kTrayKey});
  EXPECT_EQ(shell::HotKeyText(shell::HotKeys::kTrayKey), "Ctrl+B");
  // Asking again once the other program has let go takes the key.
  XUngrabKey(other, b, ControlMask, DefaultRootWindow(other));
  XCloseDisplay(other);
  // An empty result also shows that keys held since the first call are not reported as refused
  // when they are asked for again.
  EXPECT_TRUE(keys.Register().empty());
  keys.Unregister();
}

// The shell's own cookies, read from its browsing data.
std::vector<std::string> OwnCookies(shell::ShellWeb& web, const std::string& site) {
  // Carries the answer out of the callback. The done flag is separate from the names because an
  // empty list of cookies is a valid answer.
  struct Read {
    bool done = false;
    std::vector<std::string> names;
  } read;
  WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(
      webkit_web_context_get_website_data_manager(web.Context()));
  webkit_cookie_manager_get_cookies(
      cookies, site.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* into = static_cast<Read*>(data);
        GList* list =
            webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
        for (GList* item = list; item != nullptr; item = item->next) {
          into->names.emplace_back(soup_cookie_get_name(static_cast<SoupCookie*>(item->data)));
        }
        // The caller owns both the list and its cookies, so both are freed here, after the names
        // have been copied.
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        into->done = true;
      },
      &read);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!read.done && std::chrono::steady_clock::now() < deadline) {
    // Does not block when nothing is pending, so the deadline is still looked at when no event
    // arrives.
    g_main_context_iteration(nullptr, FALSE);
  }
  return read.names;
}

TEST_F(MainWindowTest, ClearingTheCacheEmptiesTheShellsOwnBrowsingAndSaysSoOncePerClick) {
  const fs::path account = startup::ProfileRedirection::ProfileRoot() / fs::path("VelkorCache") / "李四";
  fs::create_directories(account);
  std::ofstream(account / "cookies.sqlite") << "x";
  shell::ShellWeb& web = main_->OwnWeb();
  ASSERT_TRUE(web.LoadStartPage(Site().Base() + "/explorer/u_1.0.html", std::chrono::seconds(20)));
  // Shows that there is something to clear; without it the empty list at the end would prove
  // nothing.
  ASSERT_EQ(OwnCookies(web, Site().Base() + "/"), std::vector<std::string>{"velkor_visit"});

  main_->N10Click();
  // The second click comes straight after the first, without waiting for its message, so two
  // requests may overlap and each still has to be answered.
  main_->N10Click();
  const auto cleared = [&] {
    int said = 0;
    for (const auto& message : prompts_.Requests()) {
      // Each comparison adds 0 or 1, so only messages that match in text, caption and icon are
      // counted.
      said += message.text == "清理完成，请重新启动程序！" && message.caption == "提示" &&
              message.icon == platform::MessageIcon::kInformation;
    }
    return said;
  };
  EXPECT_TRUE(WaitFor([&] { return cleared() == 2; }, std::chrono::seconds(20))) << cleared();
  // Read only after both messages have appeared, because they announce that the clearing is
  // finished.
  EXPECT_TRUE(OwnCookies(web, Site().Base() + "/").empty());
  EXPECT_TRUE(fs::exists(account / "cookies.sqlite")) << "an account's profile was touched";
}

}  // namespace
}  // namespace playdock::testing
