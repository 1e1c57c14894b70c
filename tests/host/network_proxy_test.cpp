// Each host's pages take the network route they were given, from their first request on: page,
// sub-resources, WebSocket and pop-up through that proxy alone, and a proxy that stops answering fails
// the page rather than letting it go out directly. Real hosts, loopback proxies that record what they
// carry, a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/host/host_fixture.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

// The game page of one player: a picture, a script, a WebSocket and a pop-up of its own, each carrying
// the player's name, so that the server and the proxies can tell whose request they see.
std::string GamePage(const std::string& who) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>game of " + who +
         "</title><script src=\"/script.js?who=" + who +
         "\"></script></head><body>"
         "<img src=\"/picture.png?who=" +
         who +
         "\"><script>"
         "const socket = new WebSocket('ws://' + location.host + '/socket?who=" +
         who +
         "');"
         "socket.onopen = () => socket.send('hello');"
         "socket.onmessage = () => { document.title = 'connected " +
         who +
         "';"
         "  window.open('/popup?who=" +
         who +
         "'); };"
         "</script></body></html>";
}

class NetworkProxyTest : public HostTest {
 protected:
  // The requests the server saw from this player, as "METHOD path?query".
  static std::vector<std::string> SeenFrom(const RecordingServer& server, const std::string& who) {
    std::vector<std::string> seen;
    for (const auto& request : server.Requests()) {
      if (request.query == "who=" + who) {
        seen.push_back(request.method + " " + request.path);
      }
    }
    return seen;
  }
  // The lines a proxy carried for this player.
  static int CarriedFor(const RecordingProxy& proxy, const std::string& who) {
    const auto lines = proxy.Lines();
    return static_cast<int>(std::ranges::count_if(
        lines, [&](const std::string& line) { return line.find("who=" + who + " ") != std::string::npos; }));
  }
};

TEST_F(NetworkProxyTest, EachHostReachesTheServerOnlyThroughItsOwnProxy) {
  RecordingServer server;
  server.AcceptWebSockets("/socket");
  server.Respond("/game", [](const RecordingServer::Seen& seen) {
    return RecordingServer::Reply{
        200, GamePage(seen.query.substr(seen.query.find('=') + 1)), "text/html; charset=utf-8", {}};
  });
  server.Serve("/script.js", "document.documentElement.dataset.script = 'ran';", 200, "text/javascript");
  server.Serve("/picture.png", "", 404, "image/png");
  RecordingProxy proxy_a(RecordingProxy::Kind::kHttp, "alice", "pass:word@1");
  RecordingProxy proxy_b(RecordingProxy::Kind::kSocks5, "bob", "s0cks");

  struct Player {
    std::string who;
    RecordingProxy* proxy;
    HeardEvents heard;
    std::unique_ptr<host::WebControlClient> client;
    std::int32_t tab = 0;
  };
  std::vector<Player> players;
  players.push_back({"A", &proxy_a, {}, nullptr, 0});
  players.push_back({"B", &proxy_b, {}, nullptr, 0});
  for (auto& player : players) {
    player.client = Connect(player.heard);
    const bool a = player.proxy == &proxy_a;
    player.client->SetNetworkProxy(player.proxy->Uri(), a ? "alice" : "bob", a ? "pass:word@1" : "s0cks");
    player.tab = AddTab();
    player.client->CreateWeb(player.tab);
    ASSERT_TRUE(Open(*player.client, player.heard, player.tab, server.Url("/game?who=" + player.who)));
  }
  for (auto& player : players) {
    ASSERT_TRUE(WaitFor([&] { return !player.heard.new_tabs.empty(); })) << player.who << ": no pop-up";
    const auto popup = player.heard.new_tabs.front();
    ASSERT_TRUE(WaitFor([&] { return player.heard.TopCompletions(popup) > 0; }));
    EXPECT_EQ(player.client->WebTitle(player.tab), "connected " + player.who) << "the WebSocket answered";
  }

  for (auto& player : players) {
    const auto seen = SeenFrom(server, player.who);
    for (const std::string wanted :
         {"GET /game", "GET /script.js", "GET /picture.png", "WEBSOCKET /socket", "GET /popup"}) {
      EXPECT_TRUE(std::ranges::any_of(seen, [&](const std::string& s) { return s.starts_with(wanted); }))
          << player.who << " never asked for " << wanted;
    }
    // Every request of the player that reached the server passed through the player's proxy, and none
    // through the other's.
    const RecordingProxy& other = player.proxy == &proxy_a ? proxy_b : proxy_a;
    EXPECT_EQ(CarriedFor(*player.proxy, player.who), static_cast<int>(seen.size())) << player.who;
    EXPECT_EQ(CarriedFor(other, player.who), 0) << player.who;
  }
  EXPECT_GT(proxy_a.Refused(), 0) << "the first request asked without the credentials, as a browser does";
  EXPECT_EQ(proxy_b.Refused(), 0) << "SOCKS5 gets them in its handshake";
  EXPECT_FALSE(proxy_b.Tunnels().empty()) << "SOCKS5 carries everything in its tunnels";
}

TEST_F(NetworkProxyTest, AStoppedProxyGivesAnErrorPageAndNothingGoesOutDirectly) {
  RecordingServer server;
  server.Serve("/plain", "<!DOCTYPE html><title>plain</title>", 200, "text/html");
  RecordingProxy proxy(RecordingProxy::Kind::kHttp);
  HeardEvents heard;
  auto client = Connect(heard);
  client->SetNetworkProxy(proxy.Uri(), "", "");
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/plain?who=A")));
  EXPECT_EQ(client->WebTitle(tab), "plain");
  ASSERT_EQ(SeenFrom(server, "A").size(), 1u);

  proxy.Stop();
  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/plain?who=A")));
  EXPECT_NE(client->WebTitle(tab), "plain") << "the engine's error page, not the page";
  EXPECT_EQ(SeenFrom(server, "A").size(), 1u) << "nothing went out directly";

  // A host of the system's settings is not held by another's proxy.
  HeardEvents other_heard;
  auto direct = Connect(other_heard);
  const auto other_tab = AddTab();
  direct->CreateWeb(other_tab);
  ASSERT_TRUE(Open(*direct, other_heard, other_tab, server.Url("/plain?who=B")));
  EXPECT_EQ(direct->WebTitle(other_tab), "plain");
}

}  // namespace
}  // namespace playdock::testing
