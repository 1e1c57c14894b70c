// Which addresses a page may be opened at, and which pages a saved login may go into.
#include "platform/web_origin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace playdock::platform {
namespace {

TEST(WebOriginTest, OnlyWebPagesAndTheBlankPageAreOpened) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"http://game.example/login", true},
      {"https://game.example:8443/?zone=1#top", true},
      {"HTTP://GAME.EXAMPLE/", true},
      {"http://127.0.0.1:47810/games/", true},
      {"http://[::1]:8080/", true},
      {"about:blank", true},
      {"file:///etc/passwd", false},
      {"javascript:fetch('http://127.0.0.1/')", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,<script>1</script>", false},
      {"about:config", false},
      {"webkit://gpu", false},
      {"ftp://files.example/", false},
      {"http://", false},
      {"http:///path", false},
      {"http://game.example/ login", false},
      {"http://game.example/\nx", false},
      {"", false},
      {"game.example", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPageAddress(c.url), c.opened) << c.url;
  }
}

// Scheme and host come out in lower case, without user name, password, path, query or fragment. A
// port is dropped only if it is the default of the address's own scheme: 80 goes with http but
// stays with https. An IPv6 host keeps its brackets, and an address without a web origin gives
// nullopt.
TEST(WebOriginTest, AnOriginIsSchemeHostAndAnyPortNotTheSchemesOwn) {
  const struct {
    const char* url;
    std::optional<std::string> origin;
  } cases[] = {
      {"http://Game.Example/login?x=1#y", "http://game.example"},
      {"http://game.example:80/", "http://game.example"},
      {"https://game.example:443/", "https://game.example"},
      {"https://game.example:80/", "https://game.example:80"},
      {"http://127.0.0.1:47810/games/stellar/", "http://127.0.0.1:47810"},
      {"http://user:pw@game.example/", "http://game.example"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"about:blank", std::nullopt},
      {"file:///tmp/login.html", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WebOrigin(c.url), c.origin) << c.url;
  }
}

// The comparison is one-way: a login saved on http may go to https, but one saved on https would
// travel unencrypted on http. The step up holds where neither side names a port; with :8080 on
// both it is refused. Two empty texts do not match, so a login without an origin fits no page.
TEST(WebOriginTest, ALoginGoesToItsOwnOriginAndFromHttpToTheSameHostOnHttpsOnly) {
  const struct {
    const char* saved;
    const char* page;
    bool matches;
  } cases[] = {
      {"http://game.example", "http://game.example", true},
      {"https://game.example", "https://game.example", true},
      {"http://game.example", "https://game.example", true},
      {"https://game.example", "http://game.example", false},
      {"http://game.example:8080", "https://game.example:8080", false},
      {"http://game.example", "http://game.example:8080", false},
      {"http://game.example", "http://evil.example", false},
      {"http://game.example", "http://sub.game.example", false},
      {"http://127.0.0.1:47810", "http://127.0.0.2:47810", false},
      {"", "", false},
      {"", "http://game.example", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoginOriginMatches(c.saved, c.page), c.matches) << c.saved << " -> " << c.page;
  }
}

}  // namespace
}  // namespace playdock::platform
