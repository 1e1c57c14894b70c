// What a page may do to the shell and the user's files without being asked: real hosts and real pages
// from a loopback server, clicked with the X server's own test input.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/server/browser.h"
#include "tests/host/host_fixture.h"
#include "tests/support/recording_server.h"

// After the toolkit's headers, whose names its macros would clash with.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace playdock::testing {
namespace {

using namespace std::chrono_literals;

class PageLimitsTest : public HostTest {
 protected:
  // A press and release of the first button at this point of the tab window, as a person's click.
  void ClickInTab(std::int32_t tab, int x, int y) {
    GdkWindow* window =
        gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), static_cast<Window>(tab));
    ASSERT_NE(window, nullptr);
    int left = 0;
    int top = 0;
    gdk_window_get_origin(window, &left, &top);
    g_object_unref(window);
    Display* display = gdk_x11_get_default_xdisplay();
    XTestFakeMotionEvent(display, -1, left + x, top + y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
  }

  // The status texts of that tab alone (its pop-ups load and say theirs too), but for the empty ones that
  // a pointer passing over the page gives.
  static std::vector<std::string> Said(const HeardEvents& heard, std::int32_t tab) {
    std::vector<std::string> texts;
    for (const auto& [text, from] : heard.statuses) {
      if (from == tab && !text.empty()) {
        texts.push_back(text);
      }
    }
    return texts;
  }

  RecordingServer server_;
};

TEST_F(PageLimitsTest, APageOpensTwoWindowsOfItsOwnPerLoadAndEveryOneAClickAsksFor) {
  server_.Serve("/child", "<title>child</title>", 200, "text/html");
  server_.Serve(
      "/flood",
      "<title>flood</title><script>for (let i = 0; i < 30; i++) window.open('/child?' + i);</script>", 200,
      "text/html");
  // Its own two on load, then a button over the whole page that opens one more.
  server_.Serve("/click",
                "<title>click</title><body style='margin:0'><button style='width:400px;height:300px' "
                "onclick=\"window.open('/child?clicked')\">open</button><script>window.open('/child?a');"
                "window.open('/child?b');</script></body>",
                200, "text/html");
  HeardEvents heard;
  auto client = Connect(heard);
  const std::int32_t tab = AddTab(400, 300);
  client->CreateWeb(tab);

  ASSERT_TRUE(Open(*client, heard, tab, server_.Url("/flood")));
  // Refused windows make no tab at all, now or later.
  WaitFor([] { return false; }, 1s);
  EXPECT_EQ(heard.new_tabs.size(), 2u);
  ASSERT_FALSE(Said(heard, tab).empty());
  EXPECT_EQ(Said(heard, tab).back(), host::kPopupsBlockedText) << "the load's end does not hide it";

  // A new load has a budget of its own; a click is the person's asking and always opens its window.
  const std::size_t before = heard.new_tabs.size();
  ASSERT_TRUE(Open(*client, heard, tab, server_.Url("/click")));
  ASSERT_TRUE(WaitFor([&] { return heard.new_tabs.size() == before + 2; }, 10s)) << heard.new_tabs.size();
  EXPECT_EQ(Said(heard, tab).back(), "完成") << "nothing was refused on this load";
  // Other tests share the display: a window of theirs may cover this one, or move the pointer between
  // its moving and its press. The window is brought up again for each try.
  bool opened = false;
  for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
    window_->present();
    WaitFor([] { return false; }, 200ms);
    ClickInTab(tab, 200, 150);
    opened = WaitFor([&] { return heard.new_tabs.size() >= before + 3; }, 3s);
  }
  EXPECT_TRUE(opened) << "the click's window did not open: " << heard.new_tabs.size() - before;
}

}  // namespace
}  // namespace playdock::testing
