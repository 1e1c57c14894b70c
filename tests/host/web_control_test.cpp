#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <glibmm/main.h>
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/server/frm_client.h"

#include "host/client/spare_host.h"
#include "host/server/snapshot.h"
#include "host/server/t_web_control.h"
#include "platform/main_loop.h"
#include "platform/processes.h"
#include "platform/x11_windows.h"
#include "tests/host/host_fixture.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/recording_server.h"

// Xlib last: its macros clash with names in the C++ headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace playdock::testing {
namespace {

class WebControlTest : public WithDemoSite<HostTest> {
 protected:
  static std::string Url(const std::string& path) { return Site().Base() + path; }
};

TEST_F(WebControlTest, PlainAndPostedNavigationReachTheServerAsSent) {
  RecordingServer server;
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);

  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/plain")));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
  EXPECT_EQ(client->WebTitle(tab), "GET /plain");

  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/form"), "keyword=%E6%B8%B8%E6%88%8F&a=1+2"));
  ASSERT_EQ(server.Requests().size(), 2u)
      << "the page that carries the post must not reach the server itself";
  const auto& post = server.Requests()[1];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.path, "/form");
  EXPECT_EQ(post.content_type, "application/x-www-form-urlencoded");
  EXPECT_EQ(post.body, "keyword=%E6%B8%B8%E6%88%8F&a=1+2");
  EXPECT_EQ(client->WebTitle(tab), "POST /form");
  EXPECT_EQ(client->WebUrl(tab), server.Url("/form"));
  EXPECT_EQ(heard.TopCompletions(tab), 2u) << "the carrying page raises no completion of its own";
}

TEST_F(WebControlTest, MembersAnswerUnknownTabsAsTheContractSays) {
  HeardEvents heard;
  auto client = Connect(heard);
  try {
    client->WebCount();
    FAIL() << "WebCount before the first CreateWeb must fail";
  } catch (const host::WebControlError& error) {
    EXPECT_STRNE(error.what(), "");
  }
  const auto tab = AddTab();
  const std::int32_t handle = client->CreateWeb(tab);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(client->WebHandle(tab), handle);
  EXPECT_EQ(client->WebCount(), 1);

  EXPECT_EQ(client->WebHandle(12345), 0);
  EXPECT_THROW(client->WebUrl(12345), host::WebControlError);
  EXPECT_THROW(client->Navigate(12345, "about:blank", ""), host::WebControlError);
  EXPECT_NO_THROW(client->WebRefresh(12345));
  EXPECT_NO_THROW(client->WebBack(tab));
  EXPECT_NO_THROW(client->WebForward(tab));
  EXPECT_NO_THROW(client->SetParent(12345));
  EXPECT_NO_THROW(client->LoginWeb("", "x", 12345));

  // A negative handle is keyed by its signed text and found again.
  const std::int32_t odd = client->CreateWeb(-7);
  EXPECT_EQ(client->WebHandle(-7), odd);
  EXPECT_EQ(client->WebCount(), 2);

  client->FreeWeb(tab);
  EXPECT_NO_THROW(client->FreeWeb(tab));
  EXPECT_EQ(client->WebCount(), 1);
  EXPECT_EQ(client->WebHandle(tab), 0);
}

TEST_F(WebControlTest, FramesCompleteAsNonApplicationDocumentsBeforeTheTopPage) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/dragon/frames")));
  std::vector<std::string> frames;
  for (const auto& event : heard.documents) {
    EXPECT_EQ(event.tab, tab);
    if (!event.is_application) {
      frames.push_back(event.url);
    }
  }
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames,
            (std::vector<std::string>{Url("/games/dragon/frame?n=1"), Url("/games/dragon/frame?n=2")}));
  ASSERT_FALSE(heard.documents.empty());
  EXPECT_TRUE(heard.documents.back().is_application);
  EXPECT_EQ(heard.documents.back().url, Url("/games/dragon/frames"));
  EXPECT_FALSE(heard.progress.empty());
  EXPECT_EQ(heard.progress.back().first, -1) << "the end of a load is reported as -1";
}

TEST_F(WebControlTest, APageCanNeitherSeeNorForgeTheFrameCompletionChannel) {
  RecordingServer server;
  server.Serve(
      "/forge",
      "<!DOCTYPE html><html><head><title>pending</title></head><body><script>"
      "const handlers = window.webkit && window.webkit.messageHandlers;"
      "const seen = !!(handlers && handlers.playdockFrameLoaded);"
      "try { for (let i = 0; i < 50; ++i) handlers.playdockFrameLoaded.postMessage('forged'); } catch (e) {}"
      "document.title = seen ? 'channel open' : 'channel closed';"
      "</script></body></html>",
      200, "text/html; charset=utf-8");
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/forge")));
  WaitFor([] { return false; }, std::chrono::milliseconds(300));  // anything forged would have arrived
  EXPECT_EQ(client->WebTitle(tab), "channel closed");
  for (const auto& event : heard.documents) {
    EXPECT_TRUE(event.is_application) << "a forged frame completion reached the shell: " << event.url;
  }
}

TEST_F(WebControlTest, TheShellCanFreeABrowserFromInsideEachOfItsEvents) {
  // Each case frees the tab's browser at one moment of a page load; the host must go on serving.
  enum class When { kProgressEnd, kStatusDone, kDocumentComplete, kDuringThumbnail, kNewTab };
  const std::pair<When, const char*> cases[] = {{When::kProgressEnd, "the end of the progress"},
                                                {When::kStatusDone, "the status text of the end"},
                                                {When::kDocumentComplete, "the document's completion"},
                                                {When::kDuringThumbnail, "the thumbnail's snapshot"},
                                                {When::kNewTab, "a new window's tab"}};
  for (const auto& [when, what] : cases) {
    HeardEvents heard;
    auto client = Connect(heard);
    const auto tab = AddTab();
    client->CreateWeb(tab);
    bool freed = false;
    auto free_now = [&, client = client.get()] {
      if (!freed) {
        freed = true;
        client->FreeWeb(tab);
      }
    };
    switch (when) {
      case When::kProgressEnd:
        client->OnProgressChange = [&](std::int32_t progress, std::int32_t, std::int32_t) {
          if (progress == -1) {
            free_now();
          }
        };
        break;
      case When::kStatusDone:
        client->OnStatusTextChange = [&](const std::string& text, std::int32_t) {
          if (text == "完成") {
            free_now();
          }
        };
        break;
      case When::kDocumentComplete:
        client->OnDocumentComplete = [&](bool top, const std::string&, std::int32_t) {
          if (top) {
            free_now();
          }
        };
        break;
      case When::kDuringThumbnail:
        // Sent once the end's status text has been answered: it reaches the host while the host waits
        // for the thumbnail's snapshot.
        client->OnStatusTextChange = [&](const std::string& text, std::int32_t) {
          if (text == "完成") {
            Glib::signal_idle().connect_once(free_now);
          }
        };
        break;
      case When::kNewTab:
        client->OnNewTab = [&](std::int32_t& new_tab, std::int32_t) {
          new_tab = AddTab();
          free_now();  // the opener goes while its new window is being made
        };
        break;
    }
    client->Navigate(tab, Url(when == When::kNewTab ? "/games/stellar/popup?auto=1" : "/games/stellar/"), "");
    ASSERT_TRUE(WaitFor([&] { return freed; })) << what;
    WaitFor([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_NO_THROW(client->WebCount()) << "the host died after the browser was freed during " << what;
    EXPECT_EQ(client->WebHandle(tab), 0) << what;
  }
}

TEST_F(WebControlTest, InputAndTimersQueuedDuringACallRunAfterIt) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/login")));
  Gtk::Window other;
  other.show();
  ASSERT_TRUE(WaitFor([&] { return other.get_realized(); }, std::chrono::seconds(5)));
  bool input_ran = false;
  bool timer_ran = false;
  other.signal_delete_event().connect([&](GdkEventAny*) {
    input_ran = true;
    return true;
  });
  Glib::signal_timeout().connect_once([&] { timer_ran = true; }, 0);
  // Input from the window system, already queued when the calls begin.
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(other.get_window()->gobj()));
  gdk_event_put(event);
  gdk_event_free(event);

  EXPECT_FALSE(client->WebInputs(tab).empty());
  EXPECT_FALSE(client->WebTitle(tab).empty());
  EXPECT_FALSE(input_ran) << "input was handled while a call waited for its host";
  EXPECT_FALSE(timer_ran) << "a timer ran while a call waited for its host";
  EXPECT_TRUE(WaitFor([&] { return input_ran && timer_ran; }, std::chrono::seconds(5)))
      << "what waited must run once the calls are done";
}

TEST_F(WebControlTest, APopupOpensInANewTabOfTheSameHostWithTheOpenersCookies) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/login"), "user=alice&pwd=secret&zone=1"));
  EXPECT_EQ(client->WebTitle(tab), "logged in as alice");

  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/popup?auto=1")));
  ASSERT_TRUE(
      WaitFor([&] { return !heard.new_tabs.empty() && heard.TopCompletions(heard.new_tabs[0]) > 0; }));
  const auto popup = heard.new_tabs[0];
  EXPECT_EQ(client->WebTitle(popup), "child window of alice");
  EXPECT_EQ(client->WebCount(), 2);
  client->FreeWeb(tab);
  EXPECT_EQ(client->WebCount(), 1);
  EXPECT_EQ(client->WebTitle(popup), "child window of alice") << "the pop-up outlives its opener";
}

TEST_F(WebControlTest, LoginWebFillsFieldsWithHostileTextAsDataAndRaisesForMissingOnes) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/")));

  const std::string hostile = "x\"'); document.title='owned'; ('\n</script><b>" + std::string(5000, 'z');
  client->LoginWeb("user", hostile, tab);
  client->LoginWeb("pwd", "p@ss", tab);
  const auto inputs = client->WebInputs(tab);
  ASSERT_EQ(inputs.size(), 4u);
  EXPECT_EQ(inputs[0],
            (host::WebInput{"text", "user",
                            hostile.substr(0, hostile.find('\n')) + hostile.substr(hostile.find('\n') + 1)}))
      << "a text field drops line breaks, and keeps everything else as typed";
  EXPECT_EQ(inputs[1], (host::WebInput{"password", "pwd", "p@ss"}));
  EXPECT_EQ(inputs[2].type, "hidden");
  EXPECT_EQ(inputs[3].type, "submit");

  // A value decrypted under another password is no UTF-8: every byte reaches the page as its character.
  client->LoginWeb("pwd", "\xe9t\xe9\xff", tab);
  EXPECT_EQ(client->WebInputs(tab)[1].value, "\u00e9t\u00e9\u00ff");

  EXPECT_THROW(client->LoginWeb("missing", "v", tab), host::WebControlError);
  EXPECT_THROW(client->LoginWeb("'); document.title='owned'; ('", "v", tab), host::WebControlError);
  EXPECT_EQ(client->WebTitle(tab), "星辰战纪 - 登录") << "no text reached the page as script";
}

TEST_F(WebControlTest, PicturesOfALongPageHaveTheirSizesAndTheThumbnailComesBeforeTheEvent) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  const auto thumbnail = ProgramFolder() / "WebImage" / std::to_string(tab);
  bool thumbnail_was_there = false;
  client->OnDocumentComplete = [&](bool is_application, const std::string& url, std::int32_t t) {
    if (is_application) {
      thumbnail_was_there = BmpSize(thumbnail).first > 0;
    }
    heard.documents.push_back({is_application, url, t});
  };
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/long")));
  EXPECT_TRUE(thumbnail_was_there);
  const int bar = host::ScrollBarWidth();
  EXPECT_EQ(BmpSize(thumbnail), std::make_pair(1000 + bar + 3, 2 * (1000 + bar + 3)));

  client->SaveWebToPic(tab);
  EXPECT_EQ(BmpSize(ProgramFolder() / "Temp" / std::to_string(tab)),
            std::make_pair(1000 + bar + 3, 5000 + bar + 3));

  // A short page's thumbnail keeps the page's own height.
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/frame?n=1")));
  const auto [width, height] = BmpSize(thumbnail);
  EXPECT_GT(width, 0);
  EXPECT_LT(height, 2 * width);
}

// The thumbnail at a load is the program's own doing: one that cannot be saved holds no load's news behind
// a box (the tab would say "载入中" for as long as the box stayed); a picture the person asked for says why.
TEST_F(WebControlTest, AThumbnailThatCannotBeSavedHoldsNoLoadAndShowsNoBoxButAnAskedPictureSaysWhy) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  // Picture folders that cannot be made again: a file stands in the place of each.
  for (const char* folder : {"WebImage", "Temp"}) {
    std::filesystem::remove_all(ProgramFolder() / folder);
    WriteFile(ProgramFolder() / folder, "");
  }
  const auto prompts = UserFolder() / "prompts.jsonl";
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/")));
  EXPECT_TRUE(!std::filesystem::exists(prompts) || std::filesystem::file_size(prompts) == 0)
      << "a box for a thumbnail nobody asked for";

  client->SaveWebToPic(tab);
  ASSERT_TRUE(std::filesystem::exists(prompts)) << "the asked picture failed without a word";
  EXPECT_GT(std::filesystem::file_size(prompts), 0u);
}

// The picture folders are the shell's, made at its start: one gone since is made again for the next
// picture instead of every picture failing.
TEST_F(WebControlTest, APictureFolderGoneSinceTheStartIsMadeAgain) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  std::filesystem::remove_all(ProgramFolder() / "WebImage");
  std::filesystem::remove_all(ProgramFolder() / "Temp");
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/")));
  EXPECT_GT(BmpSize(ProgramFolder() / "WebImage" / std::to_string(tab)).first, 0);
  client->SaveWebToPic(tab);
  EXPECT_GT(BmpSize(ProgramFolder() / "Temp" / std::to_string(tab)).first, 0);
}

TEST(PictureSize, APageDecidesItsPicturesSizeOnlyWithinWhatCanBeDrawnAndKept) {
  const int bar = host::ScrollBarWidth();
  struct Case {
    int scroll_width;
    int scroll_height;
    bool limited;
    host::PictureSize size;
  };
  const Case cases[] = {
      {1000, 5000, false, {1003 + bar, 5003 + bar}},
      {1000, 5000, true, {1003 + bar, 2 * (1003 + bar)}},
      {1000, 40000, false, {1003 + bar, host::kLargestPictureSide}},  // cut at the bottom
      {60000, 100, false, {host::kLargestPictureSide, 103 + bar}},    // cut at the right
      {30000, 30000, false, {30003 + bar, static_cast<int>(host::kLargestPicturePixels / (30003 + bar))}},
      {30000, 30000, true, {30003 + bar, static_cast<int>(host::kLargestThumbnailPixels / (30003 + bar))}},
      {2147483647, 2147483647, true, {host::kLargestPictureSide, 512}},  // no overflow on the way
      {0, 0, false, {3 + bar, 3 + bar}},
  };
  for (const auto& c : cases) {
    const auto size = host::PictureSizeFor(c.scroll_width, c.scroll_height, c.limited);
    EXPECT_EQ(std::make_pair(size.width, size.height), std::make_pair(c.size.width, c.size.height))
        << c.scroll_width << " x " << c.scroll_height << (c.limited ? " thumbnail" : "");
  }
}

TEST_F(WebControlTest, APageTallerThanAPictureCanBeStillGetsItsPictures) {
  RecordingServer server;
  server.Serve("/tall",
               "<!DOCTYPE html><html><head><title>tall</title></head>"
               "<body style='margin:0'><div style='width:1000px;height:40000px;background:#dce8f8'></div>"
               "</body></html>",
               200, "text/html; charset=utf-8");
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/tall")));
  const int bar = host::ScrollBarWidth();
  EXPECT_EQ(BmpSize(ProgramFolder() / "WebImage" / std::to_string(tab)),
            std::make_pair(1003 + bar, 2 * (1003 + bar)));
  client->SaveWebToPic(tab);
  EXPECT_EQ(BmpSize(ProgramFolder() / "Temp" / std::to_string(tab)),
            std::make_pair(1003 + bar, host::kLargestPictureSide));
  EXPECT_NO_THROW(client->WebCount()) << "the host is still there";
}

// The host's own process keeps the GL driver out (its views draw in software), while its pages still
// draw with WebGL in the engine's processes.
TEST_F(WebControlTest, AHostMapsNoGlDriverYetItsPagesDrawWithWebGl) {
  RecordingServer server;
  server.Serve("/gl",
               "<!DOCTYPE html><html><head><script>"
               "const gl = document.createElement('canvas').getContext('webgl');"
               "const gl2 = document.createElement('canvas').getContext('webgl2');"
               "let pixel = 'none';"
               "if (gl) {"
               "  gl.clearColor(0, 1, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);"
               "  const p = new Uint8Array(4); gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, p);"
               "  pixel = p.join(',');"
               "}"
               "document.title = 'webgl ' + pixel + ', webgl2 ' + (gl2 ? 'yes' : 'no');"
               "</script></head><body>gl</body></html>",
               200, "text/html; charset=utf-8");
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/gl")));
  EXPECT_EQ(client->WebTitle(tab), "webgl 0,255,0,255, webgl2 yes") << "a green square drawn and read back";

  std::ifstream maps("/proc/" + std::to_string(client->HostPid()) + "/maps");
  std::vector<std::string> drivers;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("_dri.so") != std::string::npos || line.find("libLLVM") != std::string::npos) {
      drivers.push_back(line.substr(line.rfind(' ') + 1));
    }
  }
  EXPECT_TRUE(drivers.empty()) << "the host mapped " << drivers.front();
}

class HostLifeTest : public WebControlTest {
 protected:
  struct Account {
    host::WebControlClient& client;
    HeardEvents& heard;
    std::int32_t tab;
  };

  // Alice logs in through A's host and Bob through B's (profile folders "A" and "B" below `profiles`):
  // each page then shows its own login, and each folder holds its own cookies.
  void LogInApart(const Account& a, const Account& b, const std::filesystem::path& profiles) {
    ASSERT_TRUE(Open(a.client, a.heard, a.tab, Url("/games/stellar/login"), "user=alice&pwd=1&zone=1"));
    ASSERT_TRUE(Open(b.client, b.heard, b.tab, Url("/games/stellar/login"), "user=bob&pwd=2&zone=1"));
    ASSERT_TRUE(Open(a.client, a.heard, a.tab, Url("/games/stellar/")));
    ASSERT_TRUE(Open(b.client, b.heard, b.tab, Url("/games/stellar/")));
    EXPECT_EQ(a.client.WebTitle(a.tab), "logged in as alice");
    EXPECT_EQ(b.client.WebTitle(b.tab), "logged in as bob");
    EXPECT_TRUE(std::filesystem::exists(profiles / "VelkorCache" / "A" / "cookies.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(profiles / "VelkorCache" / "B" / "cookies.sqlite"));
  }

  // A page that, a second after loading, keeps its script thread busy for ever, so a script call into it
  // never returns; true once it has loaded and started.
  bool OpenBusyPage(host::WebControlClient& client, HeardEvents& heard, std::int32_t tab) {
    pages_.Serve("/busy",
                 "<title>busy</title><input name=user>"
                 "<script>onload=function(){setTimeout(function(){for(;;){}},1000)}</script>",
                 200, "text/html");
    const bool opened = Open(client, heard, tab, pages_.Url("/busy"));
    WaitFor([] { return false; }, std::chrono::milliseconds(1500));
    return opened;
  }

  // Pages of the tests' own.
  RecordingServer pages_;
};

TEST_F(HostLifeTest, TwoHostsWithTwoProfileFoldersKeepTwoLoginsApart) {
  TempDir profiles;
  HeardEvents heard_a;
  HeardEvents heard_b;
  SetProfile(profiles / "VelkorCache" / "A");
  auto a = Connect(heard_a);
  const auto tab_a = AddTab(400, 300);
  a->CreateWeb(tab_a);  // the host takes its profile folder now, and keeps it
  SetProfile(profiles / "VelkorCache" / "B");
  auto b = Connect(heard_b);
  const auto tab_b = AddTab(400, 300);
  b->CreateWeb(tab_b);
  EXPECT_NE(a->HostPid(), b->HostPid());

  ASSERT_NO_FATAL_FAILURE(LogInApart({*a, heard_a, tab_a}, {*b, heard_b, tab_b}, profiles.Path()));
}

TEST_F(HostLifeTest, ReleasingTheClientEndsItsHost) {
  HeardEvents heard;
  auto client = Connect(heard);
  const pid_t pid = client->HostPid();
  ASSERT_GT(pid, 0);
  client->CreateWeb(AddTab());
  client.reset();
  EXPECT_TRUE(WaitFor([&] { return HasEnded(pid); }, std::chrono::seconds(10)));
}

TEST_F(HostLifeTest, AHostThatDiesDuringACallGivesTheCallerAnErrorNotAHang) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(OpenBusyPage(*client, heard, tab));
  const pid_t pid = client->HostPid();
  ASSERT_NE(pid, 0);
  const std::vector<pid_t> engine = platform::Descendants(pid);
  // From outside the process: nothing of this one runs while its call waits but the host's traffic.
  std::thread killer([pid] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    KillHost(pid);
  });

  try {
    client->LoginWeb("user", "x", tab);
    ADD_FAILURE() << "the call returned although its host died";
  } catch (const host::WebControlError& error) {
    // The connection closes as the process goes; its last moments may still be under way.
    EXPECT_TRUE(WaitFor([&] { return HasEnded(pid); }, std::chrono::seconds(5))) << error.what();
  }

  killer.join();
  EXPECT_THROW(client->WebCount(), host::WebControlError) << "a dead host answers nothing any more";
  // The page's engine process is still in its endless script and goes only at the engine's own watchdog,
  // which on a loaded machine can come after the test's end: the test ends it itself.
  for (const pid_t process : engine) {
    kill(process, SIGKILL);
  }
  EXPECT_TRUE(
      WaitFor([&] { return std::ranges::all_of(engine, [](pid_t process) { return HasEnded(process); }); },
              std::chrono::seconds(5)));
}

// A host that stops answering holds no call for ever: the call fails at the bound, the host and what it
// started are ended, and the client tells the loss once, from the main loop.
// A stopped host (a debugger, a frozen process) costs the shell one bound, once: the call that runs
// out, while the calls after it fail at once until the host has been asked once more without waiting.
// One that stays stopped is lost as hung, with all its processes; one that goes on in time is kept.
TEST_F(HostLifeTest, ACallToAHostThatStopsAnsweringEndsAtItsBoundAndTheHostCountsAsLost) {
  for (const bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "resumed at once" : "stays stopped");
    HeardEvents heard;
    auto client = Connect(heard);
    std::vector<host::HostLoss> told;
    client->OnHostLost = [&told](host::HostLoss loss) { told.push_back(loss); };
    const auto tab = AddTab();
    client->CreateWeb(tab);
    ASSERT_TRUE(OpenBusyPage(*client, heard, tab));
    const pid_t pid = client->HostPid();
    ASSERT_GT(pid, 0) << "the host is gone before it was stopped";  // 0 would stop this whole group
    std::vector<pid_t> tree = platform::Descendants(pid);
    ASSERT_FALSE(tree.empty()) << "the host has its web process";
    tree.push_back(pid);

    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    EXPECT_THROW(client->WebUrl(tab), host::HostNoAnswerError);
    const auto second = std::chrono::steady_clock::now();
    EXPECT_THROW(client->WebUrl(tab), host::HostNoAnswerError);
    EXPECT_LT(std::chrono::steady_clock::now() - second, host::kHostAnswerLimit)
        << "the second call waited a bound of its own";
    EXPECT_TRUE(told.empty()) << "told from the main loop, not inside the call";
    if (resumed) {
      ASSERT_EQ(kill(pid, SIGCONT), 0);
      EXPECT_TRUE(WaitFor(
          [&] {
            try {
              return client->WebUrl(tab).starts_with("http");
            } catch (const host::WebControlError&) {
              return false;
            }
          },
          std::chrono::seconds(10)))
          << "the host went on, but is not asked again";
      EXPECT_FALSE(client->Lost());
      EXPECT_TRUE(told.empty());
      // Its page is still in its endless script, which would keep the engine's process of it for a
      // while after a release: the test ends it with the host.
      for (const pid_t process : tree) {
        kill(process, SIGKILL);
      }
      EXPECT_TRUE(
          WaitFor([&] { return std::ranges::all_of(tree, [](pid_t process) { return HasEnded(process); }); },
                  std::chrono::seconds(5)));
      continue;
    }
    EXPECT_TRUE(WaitFor([&] { return client->Lost() == host::HostLoss::kHung; }, std::chrono::seconds(10)));
    EXPECT_FALSE(client->Connected());
    EXPECT_THROW(client->WebCount(), host::WebControlError) << "a lost host is not asked again";
    EXPECT_TRUE(
        WaitFor([&] { return std::ranges::all_of(tree, [](pid_t process) { return HasEnded(process); }); },
                std::chrono::seconds(5)))
        << "the host or one of its processes outlived the loss";
    WaitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(told, std::vector<host::HostLoss>{host::HostLoss::kHung});
  }
}

// A game's page is often busy for seconds right after its load (compiling its code, unpacking its
// assets). Busy is not hung: the host answers, a call into the page ends on the host's side, the fill
// runs once the page is free, and only the person ends the page, and only that page.
TEST_F(HostLifeTest, APageBusyInSpellsKeepsItsHostIsFilledWhenFreeAndEndsAloneOnRequest) {
  HeardEvents heard;
  auto client = Connect(heard);
  std::vector<host::HostLoss> told;
  client->OnHostLost = [&told](host::HostLoss loss) { told.push_back(loss); };
  const auto other = AddTab();
  const auto tab = AddTab();
  client->CreateWeb(other);
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, other, Url("/news/")));
  pages_.Serve("/spells",
               "<title>spells</title><input name=user><input type=password name=pwd>"
               "<script>var n=0;function spell(){var end=Date.now()+7000;while(Date.now()<end){}"
               "document.title='spell '+(++n);setTimeout(spell,30)}"
               "onload=function(){setTimeout(spell,0)}</script>",
               200, "text/html");
  ASSERT_TRUE(Open(*client, heard, tab, pages_.Url("/spells")));

  // Filled while the page is busy: the calls come back, and the fill waits in the page for its turn.
  EXPECT_NO_THROW(client->LoginWeb("user", "alice", tab));
  EXPECT_NO_THROW(client->LoginWeb("pwd", "secret", tab));
  EXPECT_EQ(client->WebTitle(other), "Velkor新闻") << "the host itself answers";

  // The page's fields: "busy" while it is (a spell that ends just as the call arrives answers it, so the
  // next spells are tried too), the filled values once it answers between two spells.
  bool said_busy = false;
  EXPECT_TRUE(WaitFor(
      [&] {
        try {
          client->WebInputs(tab);
        } catch (const host::HostNoAnswerError&) {
          // On a loaded machine the host's answer that the page is busy can come after the caller's
          // one-second bound: the same finding, from the caller's side.
          said_busy = true;
        } catch (const host::WebControlError& error) {
          said_busy = std::string(error.what()) == host::kPageBusyText;
        }
        return said_busy;
      },
      std::chrono::seconds(40)))
      << "the page was never found busy";
  std::vector<host::WebInput> inputs;
  ASSERT_TRUE(WaitFor(
      [&] {
        try {
          inputs = client->WebInputs(tab);
          return true;
        } catch (const host::WebControlError&) {
          return false;
        }
      },
      std::chrono::seconds(40)));
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].value, "alice");
  EXPECT_EQ(inputs[1].value, "secret");
  EXPECT_FALSE(client->Lost());

  // The engine notices that the page does not respond, and the host says so.
  EXPECT_TRUE(WaitFor(
      [&] {
        return std::ranges::count(heard.responsive, std::pair{false, tab}) > 0;
      },
      std::chrono::seconds(30)))
      << "the host never said the page stopped responding";

  // Ending it ends that page only: the host and its other page go on, and a load starts it again.
  client->EndPage(tab);
  EXPECT_TRUE(WaitFor([&] { return std::ranges::count(heard.ended, std::pair{false, tab}) > 0; }));
  EXPECT_EQ(client->WebTitle(other), "Velkor新闻");
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/")));
  EXPECT_EQ(client->WebTitle(tab), "星辰战纪 - 登录");
  EXPECT_TRUE(client->Connected());
  EXPECT_TRUE(told.empty()) << "the host was taken for lost";
}

// A crash is told the same way; a host that the shell releases is not lost.
TEST_F(HostLifeTest, AHostThatEndsByItselfIsToldAsCrashedAndAReleasedOneIsNot) {
  HeardEvents heard;
  auto crashing = Connect(heard);
  auto released = Connect(heard);
  std::vector<host::HostLoss> told;
  crashing->OnHostLost = [&told](host::HostLoss loss) { told.push_back(loss); };
  released->OnHostLost = [&told](host::HostLoss loss) { told.push_back(loss); };
  crashing->CreateWeb(AddTab());
  released->CreateWeb(AddTab());
  const pid_t released_pid = released->HostPid();

  KillHost(crashing->HostPid());
  released->Disconnect();
  EXPECT_TRUE(WaitFor([&] { return !told.empty(); }));
  EXPECT_TRUE(WaitFor([&] { return HasEnded(released_pid); }));
  WaitFor([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(told, std::vector<host::HostLoss>{host::HostLoss::kCrashed});
  EXPECT_EQ(crashing->Lost(), host::HostLoss::kCrashed);
  EXPECT_EQ(released->Lost(), std::nullopt);
}

// The client's spare host, kept for the length of a test.
class KeptSpare {
 public:
  explicit KeptSpare(std::int32_t shell_window) { host::SpareHost::ForProcess().Keep(shell_window); }
  ~KeptSpare() { host::SpareHost::ForProcess().Discard(); }
  KeptSpare(const KeptSpare&) = delete;
  KeptSpare& operator=(const KeptSpare&) = delete;

  // Waits until a spare other than `not_this` has started; its pid, or 0.
  static pid_t Next(pid_t not_this = 0) {
    const auto& spare = host::SpareHost::ForProcess();
    platform::IterateUntil([&] { return spare.Started() && spare.Pid() != not_this; },
                           host::SpareHost::kRest + std::chrono::seconds(10));
    return spare.Started() && spare.Pid() != not_this ? spare.Pid() : 0;
  }
};

// A spare starts before anybody knows which account it will serve: it takes the profile that the settings
// name at its first browser, and the spare after it takes the next account's. However long a spare waits
// for its open, its watchdog knows the shell's window and leaves it running.
TEST_F(HostLifeTest, SpareHostsServeTheProfileNamedAtTheirFirstBrowserNotTheOneAtTheirStart) {
  TempDir profiles;
  const KeptSpare kept(ShellWindow());
  SetProfile(profiles / "VelkorCache" / "Before");  // what the settings name while the spares start
  const pid_t first = KeptSpare::Next();
  ASSERT_NE(first, 0) << "no spare started";
  WaitFor([] { return false; }, std::chrono::milliseconds(3500));  // three watchdog ticks
  ASSERT_FALSE(HasEnded(first)) << "the spare took the shell for gone";

  HeardEvents heard_a;
  HeardEvents heard_b;
  SetProfile(profiles / "VelkorCache" / "A");
  auto a = Connect(heard_a);
  EXPECT_EQ(a->HostPid(), first) << "the open did not take the spare";
  const auto tab_a = AddTab(400, 300);
  a->CreateWeb(tab_a);
  SetProfile(profiles / "VelkorCache" / "Before");
  const pid_t second = KeptSpare::Next(first);
  ASSERT_NE(second, 0) << "no spare followed the one taken";
  SetProfile(profiles / "VelkorCache" / "B");
  auto b = Connect(heard_b);
  EXPECT_EQ(b->HostPid(), second);
  const auto tab_b = AddTab(400, 300);
  b->CreateWeb(tab_b);

  ASSERT_NO_FATAL_FAILURE(LogInApart({*a, heard_a, tab_a}, {*b, heard_b, tab_b}, profiles.Path()));
  EXPECT_FALSE(std::filesystem::exists(profiles / "VelkorCache" / "Before"))
      << "a spare used the profile named when it started";
}

// A spare that dies is replaced and never handed out: the open starts a host of its own. Discarding the
// spare ends it together with everything it started.
TEST_F(HostLifeTest, ADeadSpareIsReplacedNotTakenAndADiscardedOneLeavesNothingBehind) {
  auto kept = std::make_unique<KeptSpare>(ShellWindow());
  const pid_t first = KeptSpare::Next();
  ASSERT_NE(first, 0);
  KillHost(first);
  const pid_t second = KeptSpare::Next(first);
  ASSERT_NE(second, 0) << "the dead spare was not replaced";

  KillHost(second);
  HeardEvents heard;
  auto client = Connect(heard);
  EXPECT_NE(client->HostPid(), second) << "a dead spare was handed out";
  const auto tab = AddTab(400, 300);
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, Url("/games/stellar/")));

  // Discarded while it still starts its engine's helpers.
  const pid_t third = KeptSpare::Next(second);
  ASSERT_NE(third, 0);
  WaitFor([&] { return !platform::Descendants(third).empty(); }, std::chrono::seconds(5));
  std::vector<pid_t> tree = platform::Descendants(third);
  tree.push_back(third);
  kept.reset();
  EXPECT_TRUE(
      WaitFor([&] { return std::all_of(tree.begin(), tree.end(), HasEnded); }, std::chrono::seconds(10)))
      << "the discarded spare left processes behind";
  EXPECT_FALSE(host::SpareHost::ForProcess().Started());
  WaitFor([] { return false; }, host::SpareHost::kRest + std::chrono::milliseconds(500));
  EXPECT_FALSE(host::SpareHost::ForProcess().Started()) << "a spare started after the discard";
}

// The bound counts only the time the host keeps the shell waiting: while the shell handles that host's
// own event inside a wait (a dialog, say), the host is the one that waits.
TEST(AnswerClock, TimeSpentHandlingTheHostsOwnEventsInsideAWaitDoesNotCount) {
  using std::chrono::milliseconds;
  const auto pause = [](milliseconds time) { std::this_thread::sleep_for(time); };
  host::AnswerClock clock;
  host::AnswerClock other;
  host::AnswerClock::Wait outer(clock, milliseconds(400));
  {
    const host::AnswerClock::Excuse handling(clock);
    host::AnswerClock::Wait inner(clock, milliseconds(400));
    {
      const host::AnswerClock::Excuse nested(clock);
      pause(milliseconds(600));
    }
    EXPECT_FALSE(inner.Expired()) << "its own handler's time is excused";
    pause(milliseconds(500));
    EXPECT_TRUE(inner.Expired()) << "the host kept it waiting";
  }
  EXPECT_FALSE(outer.Expired()) << "the whole handler, inner call included, held the outer wait";
  {
    // Another host's handler is no excuse: this host could have answered meanwhile.
    const host::AnswerClock::Excuse elsewhere(other);
    pause(milliseconds(500));
  }
  EXPECT_TRUE(outer.Expired());

  EXPECT_EQ(host::AnswerLimitOf("WebUrl", host::kHostAnswerLimit), host::kHostAnswerLimit);
  EXPECT_EQ(host::AnswerLimitOf("SaveWebToPic", milliseconds(100)), host::kHostPictureLimit);
}

TEST_F(HostLifeTest, TwoTabsShowTheirHostsPagesOnTheScreen) {
  HeardEvents heard_a;
  HeardEvents heard_b;
  auto a = Connect(heard_a);
  auto b = Connect(heard_b);
  const auto tab_a = AddTab(500, 400);
  const auto tab_b = AddTab(500, 400);
  a->CreateWeb(tab_a);
  b->CreateWeb(tab_b);
  ASSERT_TRUE(Open(*a, heard_a, tab_a, Url("/games/stellar/")));
  ASSERT_TRUE(Open(*b, heard_b, tab_b, Url("/games/dragon/")));

  // The screen as it is, at a socket's bottom right (page background, away from the text).
  GdkWindow* root = gdk_get_default_root_window();
  auto pixel_in = [&](const Gtk::Socket& socket) {
    int x = 0;
    int y = 0;
    socket.get_window()->get_origin(x, y);
    const Gtk::Allocation area = socket.get_allocation();
    GdkPixbuf* pixel =
        gdk_pixbuf_get_from_window(root, x + area.get_width() - 20, y + area.get_height() - 20, 1, 1);
    const guchar* p = gdk_pixbuf_get_pixels(pixel);
    const std::array<int, 3> rgb{p[0], p[1], p[2]};
    g_object_unref(pixel);
    return rgb;
  };
  const std::array<int, 3> first_page{0xdc, 0xe8, 0xf8};
  const std::array<int, 3> second_page{0xf8, 0xdc, 0xdc};
  // A loaded machine may take a while to paint both plugs.
  WaitFor([&] { return pixel_in(*sockets_[0]) == first_page && pixel_in(*sockets_[1]) == second_page; },
          std::chrono::seconds(10));
  GdkPixbuf* screen =
      gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  ASSERT_NE(screen, nullptr);
  gdk_pixbuf_save(screen, (std::filesystem::path(PLAYDOCK_APP_DIR).parent_path() / "host-tabs.png").c_str(),
                  "png", nullptr, nullptr);
  g_object_unref(screen);
  EXPECT_EQ(pixel_in(*sockets_[0]), first_page) << "the first game's page";
  EXPECT_EQ(pixel_in(*sockets_[1]), second_page) << "the second game's page";
}

TEST_F(HostLifeTest, KillingTheShellEndsEveryHostWithinAboutASecond) {
  // A shell of its own, so that it can be killed: it opens two hosts and prints their process ids. Its
  // window must be the only one of the shell's class and caption, so this test's stand-in goes.
  window_.reset();
  gdk_display_sync(gdk_display_get_default());  // gone from the display before the probe's hosts look
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  auto shell = platform::ChildProcess::Spawn({.argv = {SHELL_PROBE}, .descriptors = {{out[1], 1}}});
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') {
    line.push_back(c);
  }
  close(out[0]);
  std::istringstream pids(line);
  pid_t first = 0;
  pid_t second = 0;
  ASSERT_TRUE(pids >> first >> second) << "the probe said: " << line;
  EXPECT_FALSE(HasEnded(first));
  EXPECT_FALSE(HasEnded(second));

  kill(shell.Pid(), SIGKILL);
  shell.Wait();
  EXPECT_TRUE(WaitFor([&] { return HasEnded(first) && HasEnded(second); }, std::chrono::milliseconds(3000)));
}

// A window of the shell's class and caption below `parent`, as a shell's main window is to its hosts.
Window ShellLikeWindow(Display* display, Window parent) {
  const Window window = XCreateSimpleWindow(display, parent, 0, 0, 40, 40, 0, 0, 0);
  XClassHint hint{const_cast<char*>(host::kShellWindowClass), const_cast<char*>(host::kShellWindowClass)};
  XSetClassHint(display, window, &hint);
  const std::string caption = host::kShellWindowCaption;
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption.data()), static_cast<int>(caption.size()));
  return window;
}

TEST_F(HostLifeTest, AHostLivesWhileTheShellsWindowThreeLevelsDownLivesAndHaltsSoonAfterItGoes) {
  // The shell's window sits inside a frame and a wrapper, as some window managers place it. The test's
  // own stand-in goes, so that the only window of that class and caption is the announced one.
  window_.reset();
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Window frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 40, 0, 0, 0);
  const Window wrapper = XCreateSimpleWindow(display, frame, 0, 0, 40, 40, 0, 0, 0);
  const Window shell = ShellLikeWindow(display, wrapper);
  XSync(display, False);

  HeardEvents heard;
  auto client = Connect(heard);
  const pid_t host = client->HostPid();
  client->Serverhandle(static_cast<std::int32_t>(shell));
  WaitFor([] { return false; }, std::chrono::milliseconds(3500));  // three watchdog ticks
  EXPECT_FALSE(HasEnded(host)) << "the host halted although the shell's window is there";

  XDestroyWindow(display, frame);
  XSync(display, False);
  // The connection stays open: only the watchdog can end the host now.
  EXPECT_TRUE(WaitFor([&] { return HasEnded(host); }, std::chrono::milliseconds(2500)))
      << "the host lived on after the shell's window went";
}

// Another shell of the same user (its own home, folders and program folder) shows a window of the same
// class and caption, found before this host's own: the host keeps serving its shell, and halts once its
// own shell's window goes although the other one is still there.
TEST_F(HostLifeTest, AHostServesItsOwnShellBesideAnotherShellOfTheSameUser) {
  window_.reset();
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Window other = ShellLikeWindow(display, DefaultRootWindow(display));
  const Window own = ShellLikeWindow(display, DefaultRootWindow(display));
  XSync(display, False);
  ASSERT_EQ(platform::X11Windows().FindTopLevel(host::kShellWindowClass, host::kShellWindowCaption), other)
      << "the other shell's window must be the one found first";

  HeardEvents heard;
  auto client = Connect(heard);
  const pid_t host = client->HostPid();
  client->Serverhandle(static_cast<std::int32_t>(own));
  WaitFor([] { return false; }, std::chrono::milliseconds(3500));  // three watchdog ticks
  EXPECT_FALSE(HasEnded(host)) << "the host halted beside another shell's window";

  XDestroyWindow(display, own);
  XSync(display, False);
  EXPECT_TRUE(WaitFor([&] { return HasEnded(host); }, std::chrono::milliseconds(2500)))
      << "the host lived on after its own shell's window went";
  XDestroyWindow(display, other);
  XSync(display, False);
}

TEST(Watchdog, TheShellIsAliveWhileItsAnnouncedWindowIsThereWhateverOtherShellsShow) {
  struct Case {
    const char* what;
    host::ShellWindowsSeen seen;
    bool alive;
  };
  const Case cases[] = {
      {"nothing announced yet and no shell window: wait", {0, false, false}, true},
      {"a shell window appeared that nobody announced", {0, false, true}, false},
      {"the announced window", {0x2400007, true, true}, true},
      {"the shell's window has gone, another shell's is there", {0x2400007, false, true}, false},
      {"the shell's window has gone", {0x2400007, false, false}, false},
      {"a negative announcement never counts", {-1, true, true}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::ShellCountsAsAlive(c.seen), c.alive) << c.what;
  }
}

}  // namespace
}  // namespace playdock::testing
