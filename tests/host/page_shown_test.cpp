// Pages that are not on the screen: real hosts showing an animated page from a loopback server, which
// reports what the engine lets it do.
#include <gtest/gtest.h>
#include <signal.h>

#include <set>
#include <string>

#include "tests/host/host_fixture.h"
#include "tests/support/animated_page.h"
#include "tests/support/frame_reports.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {
namespace {

using namespace std::chrono_literals;

class PageShownTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ServeAnimatedPage(server_);
    client_ = Connect(heard_);
  }
  void TearDown() override {
    client_.reset();  // its host ends with it
    HostTest::TearDown();
  }
  // The visibility changes the page heard since it was loaded (shown in its tab when it had loaded).
  static std::string ChangesAfterLoad(const FrameReport& report) {
    const std::string loaded = "visible,";
    return report.changes.rfind(loaded, 0) == 0 ? report.changes.substr(loaded.size()) : report.changes;
  }

  FrameReport Latest(const std::string& page) {
    const auto report = LatestReport(server_, page);
    return report ? *report : FrameReport{};
  }
  // Waits for a report of the page that satisfies `wanted`.
  bool WaitForReport(const std::string& page, const std::function<bool(const FrameReport&)>& wanted,
                     std::chrono::milliseconds limit = 10s) {
    return playdock::testing::WaitForReport(server_, page, wanted, limit);
  }
  // A tab showing the animated page named `page`, drawing.
  std::int32_t OpenDrawing(const std::string& page) {
    const std::int32_t tab = AddTab(400, 300);
    client_->CreateWeb(tab);
    EXPECT_TRUE(Open(*client_, heard_, tab, server_.Url("/anim?" + page)));
    EXPECT_TRUE(WaitForReport(page, [](const FrameReport& r) { return r.frames > 20; })) << page;
    return tab;
  }
  std::string PictureOf(std::int32_t tab) {
    return ReadFile(ProgramFolder() / "WebImage" / std::to_string(tab));
  }

  RecordingServer server_;
  HeardEvents heard_;
  std::unique_ptr<host::WebControlClient> client_;
};

TEST_F(PageShownTest, AHiddenPageIsHiddenForTheEngineStopsDrawingAndKeepsItsTimersAndItsServer) {
  const std::int32_t tab = OpenDrawing("one");
  EXPECT_EQ(Latest("one").state, "visible");

  client_->SetWebShown(tab, false);
  ASSERT_TRUE(WaitForReport("one", [](const FrameReport& r) { return r.state == "hidden"; }));
  EXPECT_EQ(ChangesAfterLoad(Latest("one")), "hidden");
  const FrameReport hidden = Latest("one");
  WaitFor([] { return false; }, 3s);
  const FrameReport later = Latest("one");
  EXPECT_LE(later.frames, hidden.frames + 1) << "a hidden page went on drawing";
  // Its timer still runs (slowed to about once a second) and still reaches its server.
  EXPECT_GE(later.ticks, hidden.ticks + 2);

  client_->SetWebShown(tab, true);
  ASSERT_TRUE(WaitForReport("one", [&](const FrameReport& r) {
    return r.state == "visible" && r.frames > later.frames + 20;
  })) << "shown again, it did not draw again";
  EXPECT_EQ(ChangesAfterLoad(Latest("one")), "hidden,visible");
}

TEST_F(PageShownTest, OnlyTheToldTabIsHiddenAndATabToldBeforeItsBrowserExistsStartsHidden) {
  OpenDrawing("shown");
  // The shell may tell of a tab whose browser is still to come (a page's new window).
  const std::int32_t early = AddTab(400, 300);
  client_->SetWebShown(early, false);
  client_->CreateWeb(early);
  ASSERT_TRUE(Open(*client_, heard_, early, server_.Url("/anim?early")));
  ASSERT_TRUE(WaitForReport("early", [](const FrameReport& r) { return r.ticks >= 3; }));
  EXPECT_EQ(Latest("early").state, "hidden");
  EXPECT_LE(Latest("early").frames, 1);

  const long shown_frames = Latest("shown").frames;
  EXPECT_TRUE(WaitForReport("shown", [&](const FrameReport& r) { return r.frames > shown_frames + 20; }))
      << "the other tab of the host was hidden as well";
  EXPECT_EQ(Latest("shown").state, "visible");

  client_->SetWebShown(early, true);
  EXPECT_TRUE(
      WaitForReport("early", [](const FrameReport& r) { return r.state == "visible" && r.frames > 20; }));
}

TEST_F(PageShownTest, APictureOfAHiddenPageShowsWhatItDrawsNowAndLeavesItHidden) {
  const std::int32_t tab = OpenDrawing("pictured");
  client_->SetWebShown(tab, false);
  ASSERT_TRUE(WaitForReport("pictured", [](const FrameReport& r) { return r.state == "hidden"; }));
  WaitFor([] { return false; }, 1500ms);
  const long before = Latest("pictured").frames;

  client_->SaveWebToPicSmall(tab);
  const std::string first = PictureOf(tab);
  WaitFor([] { return false; }, 1s);
  client_->SaveWebToPicSmall(tab);
  const std::string second = PictureOf(tab);
  ASSERT_GT(BmpSize(ProgramFolder() / "WebImage" / std::to_string(tab)).first, 0);
  // The animation moved on between the two pictures: each shows a frame drawn for it.
  EXPECT_NE(first, second) << "the pictures show the frame drawn before the page was hidden";

  // A frame or two for each picture, not the page running on.
  ASSERT_TRUE(WaitForReport("pictured", [](const FrameReport& r) { return ChangesAfterLoad(r).size() > 6; }));
  WaitFor([] { return false; }, 2s);
  const FrameReport after = Latest("pictured");
  EXPECT_EQ(after.state, "hidden");
  EXPECT_GT(after.frames, before);
  EXPECT_LE(after.frames, before + 40);
  EXPECT_EQ(ChangesAfterLoad(after), "hidden,visible,hidden,visible,hidden");
}

// The colour of a 24-bit bottom-up BMP file's pixel, as "r,g,b".
std::string BmpPixel(const std::filesystem::path& file, int x, int y) {
  const std::string bytes = ReadFile(file);
  const auto [width, height] = BmpSize(file);
  const std::size_t row = static_cast<std::size_t>((width * 3 + 3) & ~3);
  const std::size_t at =
      54 + static_cast<std::size_t>(height - 1 - y) * row + static_cast<std::size_t>(x) * 3;
  if (at + 2 >= bytes.size()) {
    return "";
  }
  const auto value = [&](std::size_t i) { return std::to_string(static_cast<unsigned char>(bytes[i])); };
  return value(at + 2) + "," + value(at + 1) + "," + value(at);
}

// The overview's cell picture is what the page shows now, hidden or not, at the cell's size and in the
// page's shape; a size no cell has is refused.
TEST_F(PageShownTest, ACellPictureShowsWhatAHiddenPageShowsNowAtTheCellsSize) {
  server_.Serve("/colour", kColourPage, 200, "text/html; charset=utf-8");
  const std::int32_t tab = AddTab(400, 300);
  client_->CreateWeb(tab);
  ASSERT_TRUE(Open(*client_, heard_, tab, server_.Url("/colour")));
  client_->SetWebShown(tab, false);
  const std::filesystem::path file = ProgramFolder() / "WebCell" / std::to_string(tab);
  std::set<std::string> colours;
  const auto until = std::chrono::steady_clock::now() + 8s;
  while (colours.size() < 2 && std::chrono::steady_clock::now() < until) {
    client_->SaveWebToPicCell(tab, 100, 100);
    ASSERT_EQ(BmpSize(file), (std::pair<int, int>{100, 75})) << "fitted to the cell in the page's shape";
    colours.insert(BmpPixel(file, 50, 37));
    WaitFor([] { return false; }, 300ms);
  }
  EXPECT_EQ(colours, (std::set<std::string>{"255,0,0", "0,0,255"})) << "the pictures do not follow the page";
  EXPECT_THROW(client_->SaveWebToPicCell(tab, 0, 100), host::WebControlError);
  EXPECT_THROW(client_->SaveWebToPicCell(tab, 100, 100000), host::WebControlError);
}

// Whether a page shows and whether it sounds are told without waiting for the host: told to a host that
// does not answer just now, the shell goes on at once, nothing counts as run out, and the host carries
// them out in their order once it goes on.
TEST_F(PageShownTest, ShowingAndMutingAreToldWithoutWaitingAndAStoppedHostCarriesThemOutWhenItGoesOn) {
  const std::int32_t tab = OpenDrawing("stopped");
  const pid_t host = client_->HostPid();
  ASSERT_NE(host, 0);
  ASSERT_EQ(kill(host, SIGSTOP), 0);
  EXPECT_NO_THROW(client_->SetWebMuted(tab, true));
  EXPECT_NO_THROW(client_->SetWebShown(tab, false));
  ASSERT_EQ(kill(host, SIGCONT), 0);
  ASSERT_TRUE(WaitForReport("stopped", [](const FrameReport& r) { return r.state == "hidden"; }));
  EXPECT_EQ(ChangesAfterLoad(Latest("stopped")), "hidden");
  EXPECT_TRUE(client_->WebMuted(tab)) << "the host went on, but is not asked again";
  EXPECT_FALSE(client_->Lost());
}

}  // namespace
}  // namespace playdock::testing
