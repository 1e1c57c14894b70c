// A saved login goes only where it was saved: the host types a field only into a document of the login's
// origin, checked by that document at the moment of the fill, and a frame's field only into a frame of its
// own origin under a top page of the login's. Forms as sites build them are found, and sent as a click on
// their button would send them. Real hosts, real pages from loopback servers (another port is another
// origin).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/contract/field_names.h"
#include "tests/host/host_fixture.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using host::LoginOutcome;
using host::WebInput;

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
         body + "</body></html>";
}

// A login form whose page tells its server of every key it hears: what its own script could read.
std::string ListeningLogin(const std::string& title) {
  return Page(title,
              "<form><input type=\"text\" name=\"user\"><input type=\"password\" name=\"pwd\"></form><script>"
              "document.addEventListener('keydown', e => fetch('/key?k=' + encodeURIComponent(e.key)));"
              "</script>");
}

std::string ValueOf(const std::vector<WebInput>& inputs, const std::string& frame, const std::string& name) {
  for (const auto& input : inputs) {
    if (input.frame == frame && input.name == name) {
      return input.value;
    }
  }
  return "(missing)";
}

std::string OriginOf(const RecordingServer& server) {
  const std::string url = server.Url("/");
  return url.substr(0, url.size() - 1);
}

bool HeardKeys(const RecordingServer& server) {
  return std::ranges::any_of(server.Requests(), [](const auto& seen) { return seen.path == "/key"; });
}

class LoginOriginTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    client_ = Connect(heard_);
    tab_ = AddTab();
    client_->CreateWeb(tab_);
  }
  void TearDown() override {
    client_.reset();  // the host ends with its client, which the fixture waits for
    HostTest::TearDown();
  }
  LoginOutcome Fill(const std::string& name, const std::string& value, const std::string& origin) {
    return static_cast<LoginOutcome>(client_->LoginWebAt(name, value, origin, tab_));
  }
  // Opens `url` and waits until the tab's top page is `landing` (after its redirects): a page that an
  // earlier step sent on (a form sent) may still complete meanwhile, and is not taken for it.
  bool OpenLandingAt(const std::string& url, const std::string& landing) {
    const std::size_t before = heard_.documents.size();
    client_->Navigate(tab_, url, "");
    return WaitFor([&] {
      return std::any_of(heard_.documents.begin() + static_cast<std::ptrdiff_t>(before),
                         heard_.documents.end(), [&](const DocumentEvent& event) {
                           return event.is_application && event.tab == tab_ && event.url == landing;
                         });
    });
  }
  // Opens `url` and waits until its page answers the host's own scripts (on a busy machine a page just
  // loaded may take longer than a fill's bound to answer the first time).
  bool OpenAt(const std::string& url) {
    return OpenLandingAt(url, url) && WaitFor([&] {
             try {
               client_->WebInputs(tab_);
               return true;
             } catch (const host::WebControlError&) {
               return false;
             }
           });
  }

  HeardEvents heard_;
  std::unique_ptr<host::WebControlClient> client_;
  std::int32_t tab_ = 0;
};

// Every way a tab of the account reaches another site's page, and the pages of the login's own origin.
TEST_F(LoginOriginTest, ALoginIsTypedOnlyIntoDocumentsOfItsOrigin) {
  RecordingServer game;   // where the login was saved
  RecordingServer other;  // any other site
  other.Serve("/phish", ListeningLogin("phish"), 200, "text/html; charset=utf-8");
  game.Serve("/login", ListeningLogin("login"), 200, "text/html; charset=utf-8");
  game.Respond("/redirect", [&](const RecordingServer::Seen&) {
    return RecordingServer::Reply{302, "", "text/html", {{"Location", other.Url("/phish")}}};
  });
  game.Serve("/moves-on",
             Page("moves on", "<script>location.replace('" + other.Url("/phish") +
                                  "');</script><input type=\"text\" name=\"user\">"),
             200, "text/html; charset=utf-8");
  const std::string origin = OriginOf(game);

  // The game's own page takes it.
  ASSERT_TRUE(OpenAt(game.Url("/login")));
  EXPECT_EQ(Fill("user", "alice", origin), LoginOutcome::kFilled);
  EXPECT_EQ(Fill("pwd", "Pw-1", origin), LoginOutcome::kFilled);
  EXPECT_EQ(Fill("gone", "x", origin), LoginOutcome::kFieldMissing);
  EXPECT_EQ(ValueOf(client_->WebInputs(tab_), "", "pwd"), "Pw-1");

  const struct {
    const char* how;
    std::string url;
    std::string landing;
  } elsewhere[] = {
      {"a redirect of the game's address", game.Url("/redirect"), other.Url("/phish")},
      {"a page that moves on by script", game.Url("/moves-on"), other.Url("/phish")},
      {"a tab left on another site", other.Url("/phish"), other.Url("/phish")},
  };
  for (const auto& row : elsewhere) {
    SCOPED_TRACE(row.how);
    ASSERT_TRUE(OpenLandingAt(row.url, row.landing));
    EXPECT_EQ(Fill("user", "alice", origin), LoginOutcome::kOtherOrigin);
    EXPECT_EQ(Fill("pwd", "Pw-1", origin), LoginOutcome::kOtherOrigin);
    const auto inputs = client_->WebInputs(tab_);
    EXPECT_EQ(ValueOf(inputs, "", "user"), "");
    EXPECT_EQ(ValueOf(inputs, "", "pwd"), "");
  }
  EXPECT_FALSE(HeardKeys(other)) << "the other site's script heard the login typed";

  // A login saved over https never goes into the same host over http; the blank page is no site at all.
  ASSERT_TRUE(OpenAt(game.Url("/login")));
  EXPECT_EQ(Fill("pwd", "Pw-1", "https://" + origin.substr(7)), LoginOutcome::kOtherOrigin);
  EXPECT_EQ(Fill("pwd", "Pw-1", ""), LoginOutcome::kOtherOrigin);
  EXPECT_EQ(ValueOf(client_->WebInputs(tab_), "", "pwd"), "");
  ASSERT_TRUE(OpenAt("about:blank"));
  EXPECT_EQ(Fill("pwd", "Pw-1", origin), LoginOutcome::kOtherOrigin);
}

// A frame's field goes into a frame of its own origin, and only while the top page is the login's site: a
// site that embeds the game's login frame gets nothing filled in it.
TEST_F(LoginOriginTest, AFramesFieldGoesIntoItsFrameOnlyUnderTheLoginsOwnTopPage) {
  RecordingServer game;
  RecordingServer login;  // the game's login frame, of another origin
  RecordingServer other;  // a site that embeds that frame, or puts its own inside the game's page
  login.Serve("/form", ListeningLogin("form"), 200, "text/html; charset=utf-8");
  other.Serve("/form", ListeningLogin("other form"), 200, "text/html; charset=utf-8");
  game.Serve("/portal",
             Page("portal", "<input type=\"text\" name=\"user\"><iframe src=\"" + login.Url("/form") +
                                "\"></iframe><iframe src=\"" + other.Url("/form") + "\"></iframe>"),
             200, "text/html; charset=utf-8");
  other.Serve("/embeds", Page("embeds", "<iframe src=\"" + login.Url("/form") + "\"></iframe>"), 200,
              "text/html; charset=utf-8");
  const std::string origin = OriginOf(game);
  const std::string frame = host::FrameKey(login.Url("/form"));
  const std::string other_frame = host::FrameKey(other.Url("/form"));

  ASSERT_TRUE(OpenAt(game.Url("/portal")));
  EXPECT_EQ(Fill(host::QualifiedFieldName(frame, "pwd"), "framed", origin), LoginOutcome::kFilled);
  EXPECT_EQ(Fill("user", "top", origin), LoginOutcome::kFilled);
  auto inputs = client_->WebInputs(tab_);
  EXPECT_EQ(ValueOf(inputs, frame, "pwd"), "framed");
  EXPECT_EQ(ValueOf(inputs, "", "user"), "top");
  EXPECT_EQ(ValueOf(inputs, other_frame, "user"), "") << "a field of the top page stays in the top page";
  EXPECT_EQ(ValueOf(inputs, other_frame, "pwd"), "");

  ASSERT_TRUE(OpenAt(other.Url("/embeds")));
  EXPECT_EQ(Fill(host::QualifiedFieldName(frame, "pwd"), "framed", origin), LoginOutcome::kOtherOrigin);
  EXPECT_EQ(ValueOf(client_->WebInputs(tab_), frame, "pwd"), "");
  EXPECT_FALSE(HeardKeys(other));
}

// Fields as real sites build them: with an id only, only a label, an autocomplete token, a hint, nothing at
// all before a password field, or a name whose end changes at every load. Each is read under a name that
// finds it again.
TEST_F(LoginOriginTest, FieldsWithoutAStableNameAreReadUnderOneThatFindsThemAgain) {
  RecordingServer site;
  const auto shapes = [&](const std::string& suffix) {
    site.Serve("/shapes",
               Page("shapes",
                    "<form><input type=\"text\" id=\"login-id\">"
                    "<input type=\"email\" aria-label=\"邮箱地址\">"
                    "<label>手机 <input type=\"tel\"></label>"
                    "<input type=\"text\" autocomplete=\"off username\">"
                    "<input type=\"search\" placeholder=\"口令 = 暗号\">"
                    "<input type=\"text\" name=\"user_" +
                        suffix +
                        "\">"
                        "<input type=\"text\"><input type=\"password\">"
                        "<input type=\"text\"><input type=\"hidden\" value=\"h\"></form>"),
               200, "text/html; charset=utf-8");
  };
  shapes("456774");
  ASSERT_TRUE(OpenAt(site.Url("/shapes")));
  std::vector<std::string> names;
  for (const auto& input : client_->WebInputs(tab_)) {
    names.push_back(input.name);
  }
  const std::vector<std::string> expected = {"login-id",
                                             "@label:邮箱地址",
                                             "@label:手机",
                                             "@autocomplete:username",
                                             "@placeholder:口令 %3D 暗号",
                                             "user_456774",
                                             "@beforepassword",
                                             "@password",
                                             "",
                                             ""};
  ASSERT_EQ(names, expected) << "a text field after the password and a hidden one have no name to save";

  // At the next load the name's changing end is another: the saved one still finds its field.
  shapes("998877");
  ASSERT_TRUE(OpenAt(site.Url("/shapes")));
  const std::string origin = OriginOf(site);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(Fill(expected[i], "v" + std::to_string(i), origin), LoginOutcome::kFilled) << expected[i];
  }
  std::vector<std::string> values;
  for (const auto& input : client_->WebInputs(tab_)) {
    values.push_back(input.value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "", "h"}));
  EXPECT_EQ(Fill("@label:没有这个", "x", origin), LoginOutcome::kFieldMissing);
  EXPECT_EQ(Fill("pass_123456", "x", origin), LoginOutcome::kFieldMissing) << "another stable part";
}

// A filled login is sent as a person's click on its button sends it: a form's submit button, a framework's
// button without a form, a form inside a frame of another origin; never under another site's top page.
TEST_F(LoginOriginTest, AFilledLoginIsSentAsAClickOnItsButtonWouldSendIt) {
  RecordingServer site;
  RecordingServer login;
  const std::string form =
      "<form method=\"post\" action=\"/in\"><input type=\"text\" name=\"user\">"
      "<input type=\"password\" name=\"pwd\"><button type=\"button\">取消</button>"
      "<button type=\"submit\">登录</button></form>";
  site.Serve("/form", Page("form", form), 200, "text/html; charset=utf-8");
  site.Serve(
      "/app",
      Page("app",
           "<div><input type=\"text\" aria-label=\"账号\"><input type=\"password\" aria-label=\"密码\">"
           "<button id=\"go\">登录</button></div><script>"
           "document.getElementById('go').addEventListener('click', () => {"
           "  const [u, p] = document.querySelectorAll('input');"
           "  fetch('/app-in?u=' + encodeURIComponent(u.value) + '&p=' + encodeURIComponent(p.value));"
           "});</script>"),
      200, "text/html; charset=utf-8");
  site.Serve("/framed", Page("framed", "<iframe src=\"" + login.Url("/form") + "\"></iframe>"), 200,
             "text/html; charset=utf-8");
  login.Serve("/form", Page("form", form), 200, "text/html; charset=utf-8");
  const std::string origin = OriginOf(site);
  const auto request = [](RecordingServer& server, const std::string& path) -> const RecordingServer::Seen* {
    const RecordingServer::Seen* found = nullptr;
    WaitFor(
        [&] {
          for (const auto& seen : server.Requests()) {
            if (seen.path == path) {
              found = &seen;
            }
          }
          return found != nullptr;
        },
        std::chrono::seconds(10));
    return found;
  };

  ASSERT_TRUE(OpenAt(site.Url("/form")));
  Fill("user", "alice", origin);
  Fill("pwd", "p w", origin);
  EXPECT_FALSE(client_->SubmitWebLogin("http://127.0.0.2:1", tab_)) << "not the login's site";
  EXPECT_TRUE(client_->SubmitWebLogin(origin, tab_));
  const auto* posted = request(site, "/in");
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->method, "POST");
  EXPECT_EQ(posted->body, "user=alice&pwd=p+w");

  ASSERT_TRUE(OpenAt(site.Url("/app")));
  Fill("@label:账号", "bob", origin);
  Fill("@label:密码", "s3", origin);
  EXPECT_TRUE(client_->SubmitWebLogin(origin, tab_));
  const auto* clicked = request(site, "/app-in");
  ASSERT_NE(clicked, nullptr);
  EXPECT_EQ(clicked->query, "u=bob&p=s3");

  ASSERT_TRUE(OpenAt(site.Url("/framed")));
  const std::string frame = host::FrameKey(login.Url("/form"));
  Fill(host::QualifiedFieldName(frame, "user"), "carol", origin);
  Fill(host::QualifiedFieldName(frame, "pwd"), "c4", origin);
  EXPECT_TRUE(client_->SubmitWebLogin(origin, tab_));
  const auto* framed = request(login, "/in");
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->body, "user=carol&pwd=c4");
}

// Only web pages are opened: a script address runs nothing and a local file is not read.
TEST_F(LoginOriginTest, TheHostOpensNoAddressButAWebPage) {
  RecordingServer site;
  for (const std::string& url : {std::string("javascript:fetch('") + site.Url("/ran") + "')",
                                 std::string("file:///etc/passwd"), std::string("data:text/html,x")}) {
    EXPECT_THROW(client_->Navigate(tab_, url, ""), host::WebControlError) << url;
  }
  ASSERT_TRUE(OpenAt(site.Url("/after")));
  EXPECT_TRUE(std::ranges::none_of(site.Requests(), [](const auto& seen) { return seen.path == "/ran"; }));
  EXPECT_TRUE(std::ranges::none_of(heard_.documents,
                                   [](const DocumentEvent& e) { return e.url.starts_with("file:"); }));
}

}  // namespace
}  // namespace playdock::testing
