// A saved login on the real main window: filled field by field into its own site's pages only, a field the
// page lacks skipped and named once, a login in steps captured and filled page by page, and "自动登录"
// sending each filled page as a click on its button would. Real hosts, pages from a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/web_origin.h"
#include "shell/accounts/account_book.h"
#include "shell/accounts/account_manager.h"
#include "shell/accounts/account_proxy.h"
#include "shell/accounts/login_data.h"
#include "shell/opening/active_page.h"
#include "shell/opening/login_fill.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using Texts = std::vector<std::string>;

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" +
         body + "</body></html>";
}

// A login form whose script tells its server of every key it hears.
std::string ListeningLogin(const std::string& title, const std::string& inputs) {
  return Page(title, "<form method=\"post\" action=\"/in\">" + inputs +
                         "<button type=\"submit\">登录</button></form><script>"
                         "document.addEventListener('keydown', e => fetch('/key?k=' + "
                         "encodeURIComponent(e.key)));</script>");
}

const char* kUserAndPassword = "<input type=\"text\" name=\"user\"><input type=\"password\" name=\"pwd\">";

class LoginFillTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    game_ = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
    address_ = store::InsertAddress(db_, game_, "一区", site_.Url("/login"));
    site_.Serve("/login", ListeningLogin("login", kUserAndPassword), 200, "text/html; charset=utf-8");
  }

  std::string Account(const std::string& name, const std::vector<shell::TEle>& fields,
                      const std::string& origin = "") {
    return shell::SaveAccount(db_, address_, name, fields, shell::UserLoginKey(), origin);
  }
  shell::TreeNodeRecord Node(const std::string& url) const { return {address_, "一区", "", url, "", 1}; }

  // The active tab's field values once they are all there, or as they are after the bound.
  std::vector<host::WebInput> InputsOnceFilled(shell::N_TRzTabSheet& tab, std::size_t filled) {
    std::vector<host::WebInput> inputs;
    WaitFor(
        [&] {
          try {
            inputs = tab.WebControl().WebInputs(tab.TabHandle());
          } catch (const std::exception&) {
            return false;
          }
          return static_cast<std::size_t>(std::ranges::count_if(
                     inputs, [](const host::WebInput& e) { return !e.value.empty(); })) >= filled;
        },
        std::chrono::seconds(10));
    return inputs;
  }
  static std::string ValueOf(const std::vector<host::WebInput>& inputs, const std::string& name) {
    for (const auto& input : inputs) {
      if (input.name == name) {
        return input.value;
      }
    }
    return "(missing)";
  }
  const RecordingServer::Seen* Request(RecordingServer& server, const std::string& path,
                                       std::size_t nth = 0) {
    const RecordingServer::Seen* found = nullptr;
    WaitFor(
        [&] {
          std::size_t seen_count = 0;
          for (const auto& seen : server.Requests()) {
            if (seen.path == path && seen_count++ == nth) {
              found = &seen;
              return true;
            }
          }
          return false;
        },
        std::chrono::seconds(15));
    return found;
  }
  std::string StatusText() { return main_->StatusLine().Text(); }
  // Serves the main loop for a while: time for a fill that must not come.
  static void Serve(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    WaitFor([&] { return std::chrono::steady_clock::now() >= end; });
  }

  RecordingServer site_;
  std::string game_;
  std::string address_;
};

// A saved account outlives changes of its game's page: a field that is gone is skipped, named once in the
// status bar, and every other field is filled, wherever the missing one stands.
TEST_F(LoginFillTest, AFieldThePageLacksIsSkippedAndNamedAndTheOthersAreFilled) {
  const struct {
    const char* order;
    std::vector<shell::TEle> fields;
  } rows[] = {
      {"first", {{"gone", "x", false}, {"user", "u1", false}, {"pwd", "p1", true}}},
      {"between", {{"user", "u1", false}, {"gone", "x", false}, {"pwd", "p1", true}}},
      {"last", {{"user", "u1", false}, {"pwd", "p1", true}, {"gone", "x", false}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.order);
    const std::string id = Account(row.order, row.fields);
    shell::N_TRzTabSheet& tab = *main_->Opener().OpenGame(Node(site_.Url("/login")), nullptr, id);
    const auto inputs = InputsOnceFilled(tab, 2);
    EXPECT_EQ(ValueOf(inputs, "user"), "u1");
    EXPECT_EQ(ValueOf(inputs, "pwd"), "p1");
    EXPECT_TRUE(WaitFor([&] { return StatusText() == std::string(shell::kMissingFieldsText) + "gone"; }))
        << StatusText();
    EXPECT_FALSE(tab.State().LoginAcc) << "the login is in: nothing more is filled into later pages";
    main_->Tabs().Close(tab);
  }
}

// No saved value reaches a page of another origin, whichever way the account's tab gets there; the
// account's own page still takes it.
TEST_F(LoginFillTest, NoSavedValueReachesAPageOfAnotherOrigin) {
  RecordingServer other;
  other.Serve("/phish", ListeningLogin("phish", kUserAndPassword), 200, "text/html; charset=utf-8");
  other.Serve("/embeds", Page("embeds", "<iframe src=\"" + site_.Url("/login") + "\"></iframe>"), 200,
              "text/html; charset=utf-8");
  site_.Respond("/redirect", [&](const RecordingServer::Seen&) {
    return RecordingServer::Reply{302, "", "text/html", {{"Location", other.Url("/phish")}}};
  });
  site_.Serve("/moves-on",
              Page("moves on", "<script>location.replace('" + other.Url("/phish") + "');</script>"), 200,
              "text/html; charset=utf-8");
  const std::string id = Account("alice", {{"user", "alice1", false}, {"pwd", "Pw-Alice-1", true}},
                                 *platform::WebOrigin(site_.Url("/")));

  const auto reached = [&](const std::string& how, shell::N_TRzTabSheet* tab, const std::string& title) {
    SCOPED_TRACE(how);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tab->Hint() == "[alice]" + title; })) << tab->Hint();
    Serve(std::chrono::milliseconds(1500));
    const auto inputs = tab->WebControl().WebInputs(tab->TabHandle());
    EXPECT_EQ(ValueOf(inputs, "user"), "");
    EXPECT_EQ(ValueOf(inputs, "pwd"), "");
    main_->Tabs().Close(*tab);
  };
  reached("the game's address redirects", main_->Opener().OpenGame(Node(site_.Url("/redirect")), nullptr, id),
          "phish");
  reached("the game's page moves on by script",
          main_->Opener().OpenGame(Node(site_.Url("/moves-on")), nullptr, id), "phish");
  store::SessionTab kept{other.Url("/phish"), address_, id, "", false, false, "", 0, false};
  shell::N_TRzTabSheet* restored = main_->Opener().RestoreTab(kept, true);
  ASSERT_NE(restored, nullptr);
  EXPECT_FALSE(restored->State().LoginAcc) << "a tab kept on another site comes back without the login";
  reached("a tab kept on another site", restored, "phish");
  reached("another site embeds the game's login",
          main_->Opener().OpenGame(Node(other.Url("/embeds")), nullptr, id), "embeds");
  EXPECT_TRUE(std::ranges::none_of(other.Requests(), [](const auto& seen) { return seen.path == "/key"; }))
      << "the other site's script heard the login typed";

  // The account's own page, restored as well, takes it.
  kept.url = site_.Url("/login");
  shell::N_TRzTabSheet* own = main_->Opener().RestoreTab(kept, true);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(ValueOf(InputsOnceFilled(*own, 2), "pwd"), "Pw-Alice-1");
}

// An address that is no web page opens no tab, wherever it comes from, and the status bar says so.
TEST_F(LoginFillTest, AnAddressThatIsNoWebPageOpensNothingAndIsSaid) {
  const std::string id = Account("alice", {{"user", "alice1", false}, {"pwd", "Pw-Alice-1", true}});
  const std::string script = "javascript:fetch('" + site_.Url("/ran") + "')";
  const int before = main_->Tabs().Count();
  EXPECT_EQ(main_->Opener().RestoreTab({script, address_, id, "", false, false, "", 0, false}, true),
            nullptr);
  EXPECT_EQ(StatusText(), platform::kRefusedAddressText + script);
  EXPECT_EQ(main_->Opener().OpenGame(Node("file:///etc/passwd"), nullptr, id), nullptr);
  EXPECT_EQ(StatusText(), std::string(platform::kRefusedAddressText) + "file:///etc/passwd");
  EXPECT_EQ(main_->Opener().OpenGame("data:text/html,x", "", ""), nullptr);
  EXPECT_EQ(main_->Tabs().Count(), before);
  Serve(std::chrono::milliseconds(300));
  EXPECT_TRUE(std::ranges::none_of(site_.Requests(), [](const auto& seen) { return seen.path == "/ran"; }));
}

// An account whose saved proxy no longer reads opens no page (it would go out directly, past its proxy):
// the status bar names the account.
TEST_F(LoginFillTest, AnAccountWhoseSavedProxyDoesNotReadOpensNoPageAndIsNamed) {
  const std::string id = Account("carol", {{"user", "c", false}, {"pwd", "c1", true}});
  store::SetAccountProxyText(db_, id, "{\"kind\":\"http\",\"host\":");
  const int before = main_->Tabs().Count();
  EXPECT_EQ(main_->Opener().OpenGame(Node(site_.Url("/login")), nullptr, id), nullptr);
  std::string said = shell::kUnreadableRouteText;
  said.replace(said.find("%s"), 2, "carol");
  EXPECT_EQ(StatusText(), said);
  EXPECT_EQ(
      main_->Opener().RestoreTab({site_.Url("/login"), address_, id, "", false, false, "", 0, false}, true),
      nullptr);
  EXPECT_EQ(main_->Tabs().Count(), before);
  EXPECT_TRUE(site_.Requests().empty()) << "nothing of the account went out";
}

// A login in two steps (the user name on one page, the password on the next) is captured page by page
// under one name; with "自动登录" a quick login fills and sends each page, and the server sees both.
TEST_F(LoginFillTest, ALoginInStepsIsSavedAsOneAccountAndLoggedInPageByPage) {
  const auto step_one = [](const std::string& value) {
    return Page("login",
                "<form method=\"post\" action=\"/step2\"><input type=\"text\" name=\"user\" value=\"" +
                    value + "\"><button type=\"submit\">下一步</button></form>");
  };
  const auto step_two = [](const std::string& value) {
    return Page("login",
                "<form method=\"post\" action=\"/done\"><input type=\"password\" name=\"pwd\" value=\"" +
                    value + "\"><button type=\"submit\">登录</button></form>");
  };
  site_.Serve("/step1", step_one("tom"), 200, "text/html; charset=utf-8");
  site_.Serve("/step2", step_two("t0m-secret"), 200, "text/html; charset=utf-8");
  const auto capture = [&](const std::string& path) {
    shell::N_TRzTabSheet& tab = *main_->Opener().OpenGame(site_.Url(path), "", "");
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() == "login"; }));
    shell::TFrmSaveTable dialog(main_.get(), db_, shell::ActivePageReader(main_->Tabs()));
    dialog.GameUrlId = address_;
    dialog.FormShow();
    dialog.edtNewName.set_text("tom");
    dialog.btnSaveClick();
    main_->Tabs().Close(tab);
  };
  capture("/step1");
  ASSERT_EQ(MessageTexts(), Texts{"保存完成！"});
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  capture("/step2");
  std::string asked = shell::kAddLoginStepText;
  asked.replace(asked.find("%s"), 2, "tom");
  ASSERT_EQ(MessageTexts(), (Texts{"保存完成！", asked, "保存完成！"}));
  const auto accounts = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(accounts.size(), 1u) << "one account for both pages";
  EXPECT_EQ(shell::BuildLoginInfo(db_, accounts[0].id), "user=tom\rpwd=t0m-secret");
  EXPECT_EQ(store::AccountLoginStepsText(db_, accounts[0].id), "1,1");
  store::SetAccountLogsInByItself(db_, accounts[0].id, true);

  site_.Serve("/step1", step_one(""), 200, "text/html; charset=utf-8");
  site_.Serve("/step2", step_two(""), 200, "text/html; charset=utf-8");
  shell::N_TRzTabSheet& tab = *main_->Opener().OpenGame(Node(site_.Url("/step1")), nullptr, accounts[0].id);
  const auto* first = Request(site_, "/step2", 0);
  ASSERT_NE(first, nullptr) << "the first page was never sent";
  const auto* second = Request(site_, "/done");
  ASSERT_NE(second, nullptr) << "the second page was never filled and sent";
  EXPECT_EQ(second->body, "pwd=t0m-secret");
  EXPECT_FALSE(tab.State().LoginAcc);
  EXPECT_EQ(StatusText().find(shell::kMissingFieldsText), std::string::npos) << StatusText();
  for (const auto& seen : site_.Requests()) {
    if (seen.path == "/step2" && seen.method == "POST") {
      EXPECT_EQ(seen.body, "user=tom");
    }
  }
}

// The form shapes of real sites, each captured by the account manager from what the person typed, given
// "自动登录" there, and logged in by a quick login as the server sees it.
TEST_F(LoginFillTest, FormsAsSitesBuildThemAreCapturedAndLoggedInByAQuickLogin) {
  RecordingServer frame_site;  // another origin, for a login inside a frame
  const auto form = [](const std::string& inputs) {
    return Page("login", "<form method=\"post\" action=\"/in\">" + inputs + "<button>登录</button></form>");
  };
  const struct {
    const char* shape;
    std::function<std::string(bool typed)> page;  // the login page, as typed into or new
    std::string body;                             // what the server must get
  } rows[] = {
      {"named fields",
       [&](bool typed) {
         return form(std::string("<input type=\"text\" name=\"user\" value=\"") + (typed ? "ann" : "") +
                     "\"><input type=\"password\" name=\"pwd\" value=\"" + (typed ? "a1" : "") + "\">");
       },
       "user=ann&pwd=a1"},
      {"fields known by their label alone",
       [&](bool typed) {
         return Page(
             "login",
             std::string("<div><input type=\"text\" aria-label=\"账号\" value=\"") + (typed ? "ben" : "") +
                 "\"><input type=\"password\" aria-label=\"密码\" value=\"" + (typed ? "b2" : "") +
                 "\"><button id=\"go\">登录</button></div><script>"
                 "go.onclick = () => { const [u, p] = document.querySelectorAll('input');"
                 "  fetch('/in', {method: 'POST', body: 'u=' + u.value + '&p=' + p.value}); };</script>");
       },
       "u=ben&p=b2"},
      {"names that change at every load",
       [&](bool typed) {
         const std::string n = typed ? "1111" : "2222";
         return form("<input type=\"text\" name=\"user_" + n + "\" value=\"" + (typed ? "cat" : "") +
                     "\"><input type=\"password\" name=\"pass_" + n + "\" value=\"" + (typed ? "c3" : "") +
                     "\">");
       },
       "user_2222=cat&pass_2222=c3"},
      {"a login in a frame of another origin",
       [&](bool typed) {
         frame_site.Serve(
             "/form",
             form(std::string("<input type=\"email\" name=\"mail\" value=\"") +
                  (typed ? "dan@example.org" : "") + "\"><input type=\"password\" name=\"pwd\" value=\"" +
                  (typed ? "d4" : "") + "\">"),
             200, "text/html; charset=utf-8");
         return Page("login", "<iframe src=\"" + frame_site.Url("/form") + "\"></iframe>");
       },
       "mail=dan%40example.org&pwd=d4"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shape);
    site_.Serve("/login", row.page(true), 200, "text/html; charset=utf-8");
    shell::N_TRzTabSheet& typed = *main_->Opener().OpenGame(site_.Url("/login"), "", "");
    ASSERT_TRUE(WaitFor([&] { return typed.Hint() == "login"; }));
    shell::TFrmSaveTable manager(main_.get(), db_, shell::ActivePageReader(main_->Tabs()));
    manager.GameUrlId = address_;
    manager.FormShow();
    ASSERT_EQ(manager.Fields().size(), 2u) << "both fields are offered";
    manager.edtNewName.set_text(row.shape);
    manager.btnSaveClick();
    ASSERT_EQ(MessageTexts().back(), "保存完成！");
    const auto accounts = store::SelectAccountsOfAddress(db_, address_);
    const auto saved = std::ranges::find(accounts, std::string(row.shape), &store::TUser::user_name);
    ASSERT_NE(saved, accounts.end());
    // "自动登录" follows the selected account and is stored at once.
    EXPECT_FALSE(manager.chkAutoLogin.get_sensitive());
    const Texts listed = manager.lstSelectUser.Texts();
    const auto index = std::ranges::find(listed, std::string(row.shape)) - listed.begin();
    manager.lstSelectUser.View().get_selection()->select(Gtk::TreeModel::Path(std::to_string(index)));
    ASSERT_TRUE(manager.chkAutoLogin.get_sensitive());
    EXPECT_FALSE(manager.chkAutoLogin.get_active());
    manager.chkAutoLogin.set_active(true);
    EXPECT_TRUE(store::AccountLogsInByItself(db_, saved->id));
    main_->Tabs().Close(typed);

    site_.Serve("/login", row.page(false), 200, "text/html; charset=utf-8");
    RecordingServer& server = std::string(row.shape).find("frame") != std::string::npos ? frame_site : site_;
    const std::size_t before = static_cast<std::size_t>(
        std::ranges::count_if(server.Requests(), [](const auto& seen) { return seen.path == "/in"; }));
    shell::N_TRzTabSheet& tab = *main_->Opener().OpenGame(Node(site_.Url("/login")), nullptr, saved->id);
    const auto* sent = Request(server, "/in", before);
    ASSERT_NE(sent, nullptr) << "never logged in";
    EXPECT_EQ(sent->body, row.body);
    main_->Tabs().Close(tab);
  }
}

}  // namespace
}  // namespace playdock::testing
