// A page's login fields as real login forms have them: every kind of field a person types into, forms
// inside frames of the page's own origin and of another, and pages that follow their fields through key
// and input events. Real hosts, real pages from loopback servers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/contract/field_names.h"
#include "tests/host/host_fixture.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using host::WebInput;

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
         body + "</body></html>";
}

// A login that follows its fields only through their events, as page frameworks do: the button stays
// disabled, and the login is never sent, until both fields have been typed into. It is sent once the
// password field's change comes, with what the events told.
std::string EventsLogin(const std::string& action) {
  return Page(
      "events login",
      "<form><input type=\"email\" name=\"mail\" id=\"mail\"><input type=\"password\" name=\"pwd\" "
      "id=\"pwd\">"
      "<button id=\"go\" disabled>登录</button></form><script>"
      "const state = {mail: '', pwd: '', keys: 0, changes: 0};"
      "for (const id of ['mail', 'pwd']) {"
      "  const field = document.getElementById(id);"
      "  field.addEventListener('keydown', () => state.keys++);"
      "  field.addEventListener('input', e => {"
      "    state[id] = e.target.value;"
      "    document.getElementById('go').disabled = !(state.mail && state.pwd);"
      "  });"
      "  field.addEventListener('change', () => {"
      "    state.changes++;"
      "    if (id === 'pwd' && !document.getElementById('go').disabled)"
      "      fetch('" +
          action +
          "?mail=' + encodeURIComponent(state.mail) + '&pwd=' +"
          "            encodeURIComponent(state.pwd) + '&keys=' + state.keys + '&changes=' + state.changes);"
          "  });"
          "}</script>");
}

// The inputs of a frame ("" for the top document), as the host reported them.
std::vector<WebInput> InFrame(const std::vector<WebInput>& inputs, const std::string& frame) {
  std::vector<WebInput> found;
  std::ranges::copy_if(inputs, std::back_inserter(found),
                       [&](const WebInput& e) { return e.frame == frame; });
  return found;
}

std::string ValueOf(const std::vector<WebInput>& inputs, const std::string& frame, const std::string& name) {
  for (const auto& input : inputs) {
    if (input.frame == frame && input.name == name) {
      return input.value;
    }
  }
  return "(missing)";
}

class LoginFieldsTest : public HostTest {
 protected:
  // Waits for a request of this path to reach the server.
  static const RecordingServer::Seen* Request(RecordingServer& server, const std::string& path) {
    const RecordingServer::Seen* found = nullptr;
    WaitFor(
        [&] {
          for (const auto& seen : server.Requests()) {
            if (seen.path == path) {
              found = &seen;
              return true;
            }
          }
          return false;
        },
        std::chrono::seconds(10));
    return found;
  }
};

TEST(FieldNamesTest, AFrameFieldsNameCarriesItsFrameAndEveryOtherNameIsOfTheTopDocument) {
  const std::string frame = host::FrameKey("https://login.example.org:8443/a=b/c#d%e");
  EXPECT_EQ(frame, "https://login.example.org:8443/a%3Db/c%23d%25e");
  EXPECT_EQ(host::FrameHost(frame), "login.example.org:8443");
  const struct {
    std::string saved;
    host::FieldAddress field;
  } cases[] = {
      {host::QualifiedFieldName(frame, "user#1"), {frame, "user#1"}},
      {host::QualifiedFieldName("", "user"), {"", "user"}},
      // Names saved before frames were known, whatever they hold, stay names of the top document.
      {"user", {"", "user"}},
      {"#user", {"", "#user"}},
      {"a#b://c", {"", "a#b://c"}},
      {"1x://host#user", {"", "1x://host#user"}},
      {"x=y://host#user", {"", "x=y://host#user"}},
      {"http://host/p=q#user", {"", "http://host/p=q#user"}},
      {"http://host", {"", "http://host"}},
  };
  for (const auto& [saved, field] : cases) {
    EXPECT_EQ(host::SplitFieldName(saved), field) << saved;
  }
}

TEST_F(LoginFieldsTest, EveryKindOfFieldIsReadAndFilledBack) {
  RecordingServer server;
  server.Serve("/kinds",
               Page("kinds",
                    "<form>"
                    "<input type=\"text\" name=\"nick\" value=\"n\"><input type=\"email\" name=\"mail\">"
                    "<input type=\"tel\" name=\"phone\"><input type=\"number\" name=\"age\">"
                    "<input type=\"search\" name=\"q\"><input type=\"url\" name=\"site\">"
                    "<input type=\"password\" name=\"pwd\"><input type=\"hidden\" name=\"h\" value=\"x\">"
                    "<input type=\"checkbox\" name=\"c\"><input type=\"file\" name=\"f\">"
                    "<input type=\"submit\" value=\"go\"></form>"),
               200, "text/html; charset=utf-8");
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, server.Url("/kinds")));

  const auto inputs = client->WebInputs(tab);
  std::vector<std::string> types;
  for (const auto& input : inputs) {
    types.push_back(input.type);
    EXPECT_EQ(input.frame, "") << "the top document's fields name no frame";
  }
  EXPECT_EQ(types, (std::vector<std::string>{"text", "email", "tel", "number", "search", "url", "password",
                                             "hidden", "checkbox", "file", "submit"}));

  const std::vector<std::pair<std::string, std::string>> typed = {{"nick", "阿狸"},
                                                                  {"mail", "alice@example.org"},
                                                                  {"phone", "+86 138 0000 0000"},
                                                                  {"age", "12.5"},
                                                                  {"q", "星辰"},
                                                                  {"site", "https://example.org/a?b=1"},
                                                                  {"pwd", "p@ss=1"}};
  for (const auto& [name, value] : typed) {
    client->LoginWeb(name, value, tab);
  }
  const auto after = client->WebInputs(tab);
  for (const auto& [name, value] : typed) {
    EXPECT_EQ(ValueOf(after, "", name), value) << name;
  }
}

TEST_F(LoginFieldsTest, FieldsOfFramesOfTheSameAndOfAnotherOriginAreKeptApartByTheirFrame) {
  RecordingServer portal;
  RecordingServer other;  // another port: another origin
  const auto login_form = [](const std::string& title) {
    return Page(title, "<input type=\"text\" name=\"user\"><input type=\"password\" name=\"pwd\">");
  };
  portal.Serve("/portal",
               Page("portal",
                    "<input type=\"search\" name=\"user\"><iframe src=\"/inner\"></iframe>"
                    "<iframe src=\"" +
                        other.Url("/outer-login") + "\"></iframe>"),
               200, "text/html; charset=utf-8");
  portal.Serve("/inner", login_form("inner"), 200, "text/html; charset=utf-8");
  // A frame in a frame of the other origin, which holds its own login form.
  other.Serve("/outer-login", Page("outer", "<iframe src=\"/nested\"></iframe>"), 200,
              "text/html; charset=utf-8");
  other.Serve("/nested", login_form("nested"), 200, "text/html; charset=utf-8");

  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, portal.Url("/portal")));

  const std::string inner = host::FrameKey(portal.Url("/inner"));
  const std::string nested = host::FrameKey(other.Url("/nested"));
  const auto inputs = client->WebInputs(tab);
  ASSERT_EQ(inputs.size(), 5u);
  EXPECT_EQ(inputs[0], (WebInput{"search", "user", "", ""}));
  EXPECT_EQ(InFrame(inputs, inner),
            (std::vector<WebInput>{{"text", "user", "", inner}, {"password", "pwd", "", inner}}));
  EXPECT_EQ(InFrame(inputs, nested),
            (std::vector<WebInput>{{"text", "user", "", nested}, {"password", "pwd", "", nested}}));

  // One name in three documents: each fill reaches its own document only.
  client->LoginWeb("user", "top", tab);
  client->LoginWeb(host::QualifiedFieldName(inner, "user"), "same-origin", tab);
  client->LoginWeb(host::QualifiedFieldName(nested, "user"), "other-origin", tab);
  client->LoginWeb(host::QualifiedFieldName(nested, "pwd"), "secret", tab);
  const auto after = client->WebInputs(tab);
  EXPECT_EQ(ValueOf(after, "", "user"), "top");
  EXPECT_EQ(ValueOf(after, inner, "user"), "same-origin");
  EXPECT_EQ(ValueOf(after, inner, "pwd"), "");
  EXPECT_EQ(ValueOf(after, nested, "user"), "other-origin");
  EXPECT_EQ(ValueOf(after, nested, "pwd"), "secret");

  // A field the frame does not have, and a frame the page does not have, are missing fields.
  EXPECT_THROW(client->LoginWeb(host::QualifiedFieldName(nested, "missing"), "v", tab),
               host::WebControlError);
  EXPECT_THROW(
      client->LoginWeb(host::QualifiedFieldName(host::FrameKey(other.Url("/gone")), "user"), "v", tab),
      host::WebControlError);

  // After the frames load again, their new documents answer.
  ASSERT_TRUE(Open(*client, heard, tab, portal.Url("/portal")));
  client->LoginWeb(host::QualifiedFieldName(nested, "user"), "again", tab);
  EXPECT_EQ(ValueOf(client->WebInputs(tab), nested, "user"), "again");
}

TEST_F(LoginFieldsTest, APageThatFollowsItsFieldsThroughEventsLogsInWithTheFilledValues) {
  RecordingServer site;
  RecordingServer login_server;
  site.Serve("/top", EventsLogin("/login"), 200, "text/html; charset=utf-8");
  site.Serve("/framed", Page("framed", "<iframe src=\"" + login_server.Url("/form") + "\"></iframe>"), 200,
             "text/html; charset=utf-8");
  login_server.Serve("/form", EventsLogin("/login"), 200, "text/html; charset=utf-8");

  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);

  ASSERT_TRUE(Open(*client, heard, tab, site.Url("/top")));
  client->LoginWeb("mail", "alice@example.org", tab);
  client->LoginWeb("pwd", "pw", tab);
  const auto* top_login = Request(site, "/login");
  ASSERT_NE(top_login, nullptr) << "the page's own state never saw the fields typed in";
  EXPECT_EQ(top_login->query, "mail=alice%40example.org&pwd=pw&keys=19&changes=2")
      << "a key down per character and a change per field, as typing gives";

  // The same inside a frame of another origin.
  ASSERT_TRUE(Open(*client, heard, tab, site.Url("/framed")));
  const std::string frame = host::FrameKey(login_server.Url("/form"));
  client->LoginWeb(host::QualifiedFieldName(frame, "mail"), "bob@example.org", tab);
  client->LoginWeb(host::QualifiedFieldName(frame, "pwd"), "secret", tab);
  const auto* framed_login = Request(login_server, "/login");
  ASSERT_NE(framed_login, nullptr);
  EXPECT_EQ(framed_login->query, "mail=bob%40example.org&pwd=secret&keys=21&changes=2");
}

// The demo site's portal, as a person tries it: its login form is in a frame of another origin.
class DemoPortalTest : public WithDemoSite<HostTest> {};

TEST_F(DemoPortalTest, ThePortalsFramedLoginIsReadAndFilledInItsFrame) {
  HeardEvents heard;
  auto client = Connect(heard);
  const auto tab = AddTab();
  client->CreateWeb(tab);
  ASSERT_TRUE(Open(*client, heard, tab, Site().Base() + "/games/stellar/portal?zone=2"));
  std::string base = Site().Base();
  const std::string frame =
      host::FrameKey(base.replace(base.find("127.0.0.1"), 9, "localhost") + "/games/stellar/login-frame");
  std::vector<WebInput> found;
  ASSERT_TRUE(WaitFor([&] {
    found = client->WebInputs(tab);
    return std::ranges::any_of(found, [&](const WebInput& e) { return e.frame == frame; });
  })) << "the frame's form is not offered";
  EXPECT_EQ(ValueOf(found, frame, "user"), "");
  client->LoginWeb(host::QualifiedFieldName(frame, "user"), "bob@example.org", tab);
  client->LoginWeb(host::QualifiedFieldName(frame, "pwd"), "secret", tab);
  const auto after = client->WebInputs(tab);
  EXPECT_EQ(ValueOf(after, frame, "user"), "bob@example.org");
  EXPECT_EQ(ValueOf(after, frame, "pwd"), "secret");
}

}  // namespace
}  // namespace playdock::testing
