// An account's logins by session cookie (no expiry: the engine keeps them only in its network process)
// outlive its host, a crash of the shell and a crash of that network process; another account and
// anonymous pages never get them. Real hosts, a real page server that sets and reads the cookie.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/server/session_cookies.h"
#include "tests/host/host_fixture.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {
namespace {

// The engine's network process of a host: its child of that program.
pid_t NetworkProcessOf(pid_t host) {
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(host) + "/task", error)) {
    std::ifstream children(task.path() / "children");
    pid_t pid = 0;
    while (children >> pid) {
      std::error_code ignored;
      if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored).filename() ==
          "WebKitNetworkProcess") {
        return pid;
      }
    }
  }
  return 0;
}

class SessionCookiesTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // "/login" logs in by a session cookie (and a persistent one beside it); "/logout" ends the session
    // cookie as sites do, with an expiry in the past.
    server_.Respond("/login", [](const RecordingServer::Seen&) {
      return RecordingServer::Reply{200,
                                    "<title>in</title>",
                                    "text/html",
                                    {{"Set-Cookie", "sid=alice-session; Path=/; HttpOnly"},
                                     {"Set-Cookie", "lang=zh; Path=/; Max-Age=86400"}}};
    });
    server_.Respond("/logout", [](const RecordingServer::Seen&) {
      return RecordingServer::Reply{
          200, "<title>out</title>", "text/html", {{"Set-Cookie", "sid=; Path=/; Max-Age=0"}}};
    });
  }

  struct Player {
    HeardEvents heard;
    std::unique_ptr<host::WebControlClient> client;
    std::int32_t tab = 0;
  };
  // A host of this profile folder with a tab.
  std::unique_ptr<Player> Start(const std::filesystem::path& folder) {
    SetProfile(folder);
    auto player = std::make_unique<Player>();
    player->client = Connect(player->heard);
    player->tab = AddTab(400, 300);
    player->client->CreateWeb(player->tab);
    return player;
  }
  bool Load(Player& player, const std::string& path) {
    return Open(*player.client, player.heard, player.tab, server_.Url(path));
  }
  // The Cookie header of the last request of this path.
  std::string CookieOf(const std::string& path) const {
    std::string cookie = "(no request)";
    for (const auto& seen : server_.Requests()) {
      if (seen.path == path) {
        cookie = seen.cookie;
      }
    }
    return cookie;
  }
  static bool Carries(const std::string& header, const std::string& cookie) {
    return ("; " + header + ";").find("; " + cookie + ";") != std::string::npos;
  }
  bool Kept(const std::filesystem::path& folder) const {
    return std::filesystem::exists(folder / host::SessionCookies::kFileName);
  }

  RecordingServer server_;
  TempDir profiles_;
};

TEST_F(SessionCookiesTest, ASessionCookieLoginComesBackAfterItsHostItsShellOrItsNetworkProcessEnds) {
  const auto alice = profiles_.Path() / "VelkorCache" / "alice";
  auto player = Start(alice);
  ASSERT_TRUE(Load(*player, "/login"));
  ASSERT_TRUE(WaitFor([&] { return Kept(alice); }, std::chrono::seconds(5))) << "the session was not kept";
  EXPECT_EQ(std::filesystem::status(alice / host::SessionCookies::kFileName).permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const struct {
    const char* how;
    bool kill;  // as a crash of the host, or of the shell (its hosts go with it); else a normal end
  } ends[] = {{"the host ends with the program", false}, {"the host is killed", true}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.how);
    const pid_t pid = player->client->HostPid();
    if (end.kill) {
      KillHost(pid);
      ASSERT_TRUE(WaitFor([&] { return HasEnded(pid); }));
    }
    player.reset();
    ASSERT_TRUE(WaitFor([&] { return HasEnded(pid); }));
    player = Start(alice);
    ASSERT_TRUE(Load(*player, "/game"));
    EXPECT_TRUE(Carries(CookieOf("/game"), "sid=alice-session")) << CookieOf("/game");
    EXPECT_TRUE(Carries(CookieOf("/game"), "lang=zh")) << "the engine's own persistent one";
  }

  // The engine starts a new network process after one crashed: the session goes into it too.
  const pid_t network = NetworkProcessOf(player->client->HostPid());
  ASSERT_NE(network, 0);
  kill(network, SIGKILL);
  // A page asks again and again, as a game does; the first requests may go out before the engine has its
  // new process, the next ones carry the session.
  // On a busy machine the engine now and then leaves a page without any connection after its network
  // process was lost: the page's process is then ended and the next load starts a new one, as "重新载入"
  // does for a player.
  int asked = 0;
  const bool carried = WaitFor(
      [&] {
        if (++asked % 6 == 0 && CookieOf("/after-crash") == "(no request)") {
          player->client->EndPage(player->tab);
        }
        player->client->Navigate(player->tab, server_.Url("/after-crash?" + std::to_string(asked)), "");
        return WaitFor([&] { return Carries(CookieOf("/after-crash"), "sid=alice-session"); },
                       std::chrono::seconds(2));
      },
      std::chrono::seconds(40));
  EXPECT_TRUE(carried) << CookieOf("/after-crash") << " after " << asked << " requests";
  EXPECT_NE(NetworkProcessOf(player->client->HostPid()), network);

  // Another account's host, and an anonymous page's, never see it.
  auto bob = Start(profiles_.Path() / "VelkorCache" / "bob");
  ASSERT_TRUE(Load(*bob, "/bob"));
  EXPECT_EQ(CookieOf("/bob"), "");
  const auto anonymous = profiles_.Path() / "VelkorCache" / "AppTemp123";
  auto passer_by = Start(anonymous);
  ASSERT_TRUE(Load(*passer_by, "/login"));
  WaitFor([] { return false; }, std::chrono::milliseconds(800));
  EXPECT_FALSE(Kept(anonymous)) << "an anonymous page keeps no session";
}

TEST_F(SessionCookiesTest, ASessionTheSiteEndedDoesNotComeBack) {
  const auto alice = profiles_.Path() / "VelkorCache" / "alice";
  auto player = Start(alice);
  ASSERT_TRUE(Load(*player, "/login"));
  ASSERT_TRUE(WaitFor([&] { return Kept(alice); }, std::chrono::seconds(5)));
  ASSERT_TRUE(Load(*player, "/logout"));
  ASSERT_TRUE(WaitFor([&] { return !Kept(alice); }, std::chrono::seconds(5)))
      << "the only session cookie is gone, and so is what was kept";
  const pid_t pid = player->client->HostPid();
  player.reset();
  ASSERT_TRUE(WaitFor([&] { return HasEnded(pid); }));
  player = Start(alice);
  ASSERT_TRUE(Load(*player, "/game"));
  EXPECT_EQ(CookieOf("/game"), "lang=zh");
}

TEST(KeptCookiesTest, TheFileKeepsWhatTheEngineNeedsAndAnUnreadableOneGivesNone) {
  const std::vector<host::KeptCookie> cookies = {
      {"sid", "a=b; c", ".game.example", "/zone", true, true, 2},
      {"t", "", "127.0.0.1", "/", false, false, 1},
  };
  EXPECT_EQ(host::ParseKeptCookies(host::KeptCookiesText(cookies)), cookies);
  for (const std::string text : {"", "{", "{}", R"([{"name":"x"}])", R"([{"name":"x","domain":""}])"}) {
    EXPECT_TRUE(host::ParseKeptCookies(text).empty()) << text;
  }
  const auto odd = host::ParseKeptCookies(R"([{"name":"x","domain":"d","sameSite":99}])");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].path, "/");
  EXPECT_EQ(odd[0].same_site, 1) << "an unknown policy is the engine's default, lax";
}

}  // namespace
}  // namespace playdock::testing
