// The account manager on the real main window: pages read from real hosts, accounts stored in a real
// database, profile folders on disk; questions and messages are answered by a script.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/accounts/account_manager.h"
#include "shell/accounts/account_proxy.h"
#include "shell/accounts/login_data.h"
#include "shell/accounts/login_seal.h"
#include "shell/accounts/proxy_dialog.h"
#include "shell/opening/active_page.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/shell/catalogue_fixture.h"
#include "tests/support/recording_proxy.h"
#include "tests/support/recording_server.h"

namespace playdock::testing {
namespace {

using Texts = std::vector<std::string>;
using shell::TFrmSaveTable;

// The title is fixed because OpenPage waits until the tab's hint reads "login". A page served
// under another title would run into that wait's limit.
std::string LoginPage(const std::string& inputs) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>login</title></head><body><form>" +
         inputs + "</form></body></html>";
}

class AccountManagerTest : public CatalogueTest {
 protected:
  // The base set-up runs first, since the inserts below need its db_. Of the five inputs served
  // here, the tests expect two to be offered, "user" and "pwd": the hidden field, the checkbox and
  // the text field without a name are there to be left out.
  void SetUp() override {
    CatalogueTest::SetUp();
    const std::string game = store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame);
    address_ = store::InsertAddress(db_, game, "一区", server_.Url("/login"));
    server_.Serve("/login",
                  LoginPage("<input type=\"text\" name=\"user\" value=\"张三\">"
                            "<input type=\"password\" name=\"pwd\" value=\"密码😀\">"
                            "<input type=\"hidden\" name=\"zone\" value=\"1\">"
                            "<input type=\"checkbox\" name=\"keep\" value=\"on\">"
                            "<input type=\"text\" value=\"nameless\">"),
                  200, "text/html; charset=utf-8");
  }

  // The page in the active tab, completed.
  shell::N_TRzTabSheet& OpenPage(const std::string& path) {
    auto& tab = *main_->Opener().OpenGame(server_.Url(path), "", "");
    tab.State().GameUrlID = address_;
    EXPECT_TRUE(WaitFor([&] { return tab.Hint() == "login"; })) << tab.Hint();
    return tab;
  }

  // Mode and address are set before FormShow, which fills the lists from them. In capture mode
  // FormShow also reads the active page, so a test has to open its page before it calls this.
  std::unique_ptr<TFrmSaveTable> Dialog(bool edit_mode) {
    auto dialog = std::make_unique<TFrmSaveTable>(main_.get(), db_, shell::ActivePageReader(main_->Tabs()));
    dialog->IsEdtMode = edit_mode;
    dialog->GameUrlId = address_;
    dialog->FormShow();
    return dialog;
  }

  std::string AddAccount(const std::string& name) {
    return shell::SaveAccount(db_, address_, name, {{"user", name, false}}, shell::UserLoginKey(), "");
  }

  std::vector<std::string> AccountNames() {
    std::vector<std::string> names;
    for (const auto& account : store::SelectAccountsOfAddress(db_, address_)) {
      names.push_back(account.user_name);
    }
    // Sorted by bytes, so expectations do not depend on the order the query returns: a leading
    // space (0x20) comes before ";" (0x3B), and that before "O" (0x4F).
    std::sort(names.begin(), names.end());
    return names;
  }

  // Counts the rows of the whole table, whatever account or address they belong to, so fields left
  // behind by a delete or by half a save show up too.
  std::size_t FieldRows() {
    auto count = db_.Prepare("select count(*) from t_userinfotable");
    count.Step();
    return std::stoul(count.ColumnText(0));
  }

  // Builds the path on disk from separate parts, while the database keeps the same folder as text
  // with a backslash, "VelkorCache\name".
  static std::filesystem::path ProfileFolder(const std::string& name) {
    return std::filesystem::path(startup::ProfileRedirection::ProfileRoot()) / "VelkorCache" / name;
  }

  RecordingServer server_;
  std::string address_;
};

// The address is deleted while its account manager is open: saving says so and stores nothing, where it
// would have stored an account no menu lists.
TEST_F(AccountManagerTest, SavingUnderAnAddressDeletedMeanwhileSaysSoAndStoresNothing) {
  OpenPage("/login");
  auto dialog = Dialog(false);
  ASSERT_EQ(dialog->lstElec.Texts(), (Texts{"user", "pwd"}));
  store::DeleteAddressWithAccounts(db_, address_);
  dialog->btnSaveClick();
  EXPECT_EQ(MessageTexts(), Texts{shell::kAddressGoneText});
  EXPECT_TRUE(store::SelectAccountsOfAddress(db_, address_).empty());
  EXPECT_EQ(FieldRows(), 0u);
}

TEST_F(AccountManagerTest, CaptureOffersTheNamedTextAndPasswordFieldsAndSavesTheTickedOnes) {
  OpenPage("/login");
  auto dialog = Dialog(false);
  EXPECT_EQ(dialog->lstElec.Texts(), (Texts{"user", "pwd"}));
  EXPECT_EQ(dialog->lstElec.Ticked(), (std::vector<int>{0, 1}));
  EXPECT_EQ(dialog->edtNewName.get_text(), "张三") << "the first field proposes the name";
  EXPECT_TRUE(dialog->Fields()[1].IsPassWord);
  EXPECT_TRUE(prompts_.Requests().empty());

  // The password row unticked: only the user field is stored, and the value comes back whole.
  dialog->lstElec.SetTicked(1, false);
  dialog->btnSaveClick();
  EXPECT_EQ(MessageTexts(), Texts{"保存完成！"});
  EXPECT_EQ(dialog->lstSelectUser.Texts(), Texts{"张三"});
  const auto accounts = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].cache_path, "VelkorCache\\张三");
  // The login text is read back decrypted. The unticked password is missing from it, although the
  // page offered it.
  EXPECT_EQ(shell::BuildLoginInfo(db_, accounts[0].id), "user=张三");
  EXPECT_NE(store::SelectAccountFields(db_, accounts[0].id)[0].value, "张三") << "stored encrypted";

  // Both rows, the password in any script, under another name.
  dialog->lstElec.SetTicked(1, true);
  dialog->edtNewName.set_text("李四");
  dialog->btnSaveClick();
  const auto both = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(both.size(), 2u);
  // The query's order is not relied on: with exactly two accounts, the new one is whichever
  // carries the new name.
  const auto& li = both[0].user_name == "李四" ? both[0] : both[1];
  // The name typed for the account does not touch the captured fields: the account is called 李四,
  // yet its "user" is still 张三. Fields are joined by a carriage return, in the order of the page.
  EXPECT_EQ(shell::BuildLoginInfo(db_, li.id), "user=张三\rpwd=密码😀");
  EXPECT_EQ(dialog->lstSelectUser.Texts().size(), 2u) << "the list follows the saves";
}

TEST_F(AccountManagerTest, DoubleClickingAFieldLetsItsValueBeTypedOverForTheSave) {
  OpenPage("/login");
  auto dialog = Dialog(false);
  dialog->lstElec.View().get_selection()->select(Gtk::TreeModel::Path("1"));
  prompts_.QueueInput({true, "新密码"});
  dialog->lstElec.View().row_activated(Gtk::TreeModel::Path("1"), *dialog->lstElec.View().get_column(0));
  ASSERT_EQ(prompts_.InputRequests().size(), 1u);
  const auto& asked = prompts_.InputRequests()[0];
  EXPECT_EQ(asked.caption, "编辑");
  EXPECT_EQ(asked.prompt, "请输入新值");
  EXPECT_EQ(asked.value, "密码😀");
  EXPECT_EQ(asked.max_length, 20);
  EXPECT_TRUE(asked.password) << "a password is typed over unseen";
  EXPECT_EQ(dialog->lstElec.Texts(), (Texts{"user", "pwd"})) << "the row keeps the field's name";

  prompts_.QueueInput({false, "ignored"});
  dialog->lstElec.View().get_selection()->select(Gtk::TreeModel::Path("0"));
  dialog->btnEdtValueClick();
  EXPECT_FALSE(prompts_.InputRequests().back().password) << "the user name is typed over in the clear";
  dialog->btnSaveClick();
  const auto accounts = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(shell::BuildLoginInfo(db_, accounts[0].id), "user=张三\rpwd=新密码");
}

TEST_F(AccountManagerTest, PagesWithManyFieldsAreOfferedWholeAndOnesWithoutAnySaveNothing) {
  std::string many;
  for (int i = 0; i < 500; ++i) {
    many += "<input type=\"text\" name=\"f" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\">";
  }
  server_.Serve("/many", LoginPage(many), 200, "text/html");
  server_.Serve("/none", LoginPage("<p>欢迎</p><input type=\"text\"><input type=\"submit\" name=\"go\">"),
                200, "text/html");

  OpenPage("/many");
  auto dialog = Dialog(false);
  const Texts rows = dialog->lstElec.Texts();
  ASSERT_EQ(rows.size(), 500u);
  EXPECT_EQ(rows.front(), "f0");
  EXPECT_EQ(rows.back(), "f499");
  EXPECT_EQ(dialog->edtNewName.get_text(), "0");

  // A page with nothing to fill in says so when it is read and when it would be saved, and keeps nothing:
  // an account saved from it would never log in.
  OpenPage("/none");
  dialog = Dialog(false);
  EXPECT_TRUE(dialog->lstElec.Texts().empty());
  EXPECT_EQ(dialog->edtNewName.get_text(), "");
  EXPECT_EQ(MessageTexts().back(), shell::kNothingToCaptureText);
  dialog->edtNewName.set_text("无字段");
  dialog->btnSaveClick();
  EXPECT_EQ(MessageTexts().back(), shell::kNothingToCaptureText);
  EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kError);
  EXPECT_TRUE(store::SelectAccountsOfAddress(db_, address_).empty());
}

TEST_F(AccountManagerTest, APageThatCannotBeReadLeavesTheListWithoutFieldsUntilItIsReadAgain) {
  AddAccount("甲");
  auto dialog = Dialog(false);  // no tab at all
  EXPECT_EQ(MessageTexts(), Texts{"页面没有加载完成，请稍后！"});
  EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kInformation);
  EXPECT_EQ(dialog->lstSelectUser.Texts(), Texts{"甲"});
  EXPECT_TRUE(dialog->lstElec.Texts().empty());
  // Saving now would keep an account with no fields: the page is read again instead.
  EXPECT_FALSE(dialog->btnSave.get_sensitive());
  EXPECT_TRUE(dialog->btnReread.get_visible());
  EXPECT_EQ(dialog->btnReread.get_label(), "重新读取");

  OpenPage("/login");
  dialog->btnReread.clicked();
  EXPECT_EQ(dialog->lstElec.Texts(), (Texts{"user", "pwd"}));
  EXPECT_EQ(dialog->edtNewName.get_text(), "张三");
  EXPECT_TRUE(dialog->btnSave.get_sensitive());
  EXPECT_FALSE(dialog->btnReread.get_visible());
  EXPECT_EQ(MessageTexts().size(), 1u) << "the second reading said nothing";
  main_->Tabs().Close(*main_->Tabs().Active());

  // The tab closes between the question and the host's answer: the host has no page for it any more.
  OpenPage("/login");
  TFrmSaveTable closing(main_.get(), db_, [this]() -> std::optional<TFrmSaveTable::ReadPage> {
    shell::N_TRzTabSheet* tab = main_->Tabs().Active();
    const std::int32_t handle = tab->TabHandle();
    const auto client = tab->SharedWebControl();
    main_->Tabs().Close(*tab);
    return TFrmSaveTable::ReadPage{client->WebInputs(handle), ""};
  });
  closing.GameUrlId = address_;
  closing.FormShow();
  EXPECT_EQ(main_->Tabs().Count(), 0);
  EXPECT_EQ(MessageTexts().back(), "页面没有加载完成，请稍后！");
  EXPECT_EQ(closing.lstSelectUser.Texts(), Texts{"甲"});
  EXPECT_TRUE(closing.lstElec.Texts().empty());
}

TEST_F(AccountManagerTest, NamesThatCannotBeAFolderOfTheirOwnAreRefusedAndNothingIsSaved) {
  // Maintenance mode reads no page, so the messages counted below come from the saves alone.
  auto dialog = Dialog(true);
  const std::string long_name(10000, 'a');
  for (const std::string& name : Texts{"   ", "", "a/b", "..", "x\\y", "AppTemp", "myAppTemp1", "apptemp",
                                       std::string("tab\there"), long_name}) {
    // Counted afresh for each name, so that every refusal is seen to give exactly one message.
    const std::size_t before = prompts_.Requests().size();
    dialog->edtNewName.set_text(name);
    dialog->btnSaveClick();
    // An empty name or one of spaces gives npos and gets the message asking for a name. The others
    // contain something else and get the refusal text; "AppTemp" is refused in either case and
    // also inside a longer name.
    const bool blank = name.find_first_not_of(' ') == std::string::npos;
    ASSERT_EQ(prompts_.Requests().size(), before + 1) << name;
    EXPECT_EQ(prompts_.Requests().back().text,
              blank ? "请填写一个表单名字！" : shell::kAccountNameRefusedText)
        << name;
    EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kError);
  }
  EXPECT_TRUE(AccountNames().empty());

  // Names as people write them are taken as typed, quotes and all.
  for (const std::string& name : Texts{"O'Brien", "; drop table t_usermanage", " 空格 "}) {
    dialog->edtNewName.set_text(name);
    dialog->btnSaveClick();
  }
  // Spaces around a name are kept, although a name of spaces alone was refused above.
  EXPECT_EQ(AccountNames(), (Texts{" 空格 ", "; drop table t_usermanage", "O'Brien"}));
}

TEST_F(AccountManagerTest, ARefusedSaveStoresNothing) {
  OpenPage("/login");
  auto dialog = Dialog(false);
  // Locked after the dialog is open, so that it is the save that fails and not the reading of the
  // lists.
  LockDatabase();
  dialog->btnSaveClick();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts(), Texts{"保存失败请重试！"});
  // The failed save must also end its transaction; one left open would take in the writes that
  // follow.
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_TRUE(AccountNames().empty());
  EXPECT_EQ(FieldRows(), 0u);
}

TEST_F(AccountManagerTest, MaintenanceListsAccountsByNameAndDeletesTheTickedOnesWithTheirFolders) {
  for (const char* name : {"b", "A", "c"}) {
    AddAccount(name);
    std::filesystem::create_directories(ProfileFolder(name));
  }
  // Another address's account of the same name shares the folder of "c".
  const std::string other = store::InsertAddress(db_, "0", "别处", "http://127.0.0.1:1/");
  shell::SaveAccount(db_, other, "c", {}, shell::UserLoginKey(), "");

  auto dialog = Dialog(true);
  EXPECT_EQ(dialog->lstSelectUser.Texts(), (Texts{"A", "b", "c"}));
  EXPECT_TRUE(dialog->lstElec.Texts().empty());
  EXPECT_TRUE(prompts_.Requests().empty()) << "maintenance reads no page";

  dialog->lstSelectUser.SetTicked(1, true);
  dialog->lstSelectUser.SetTicked(2, true);
  // Deleting asks first, No the default: kept.
  dialog->btnDeleteClick();
  ASSERT_EQ(MessageTexts(), Texts{shell::kDeleteAccountsText});
  EXPECT_EQ(prompts_.Requests().back().buttons, platform::MessageButtons::kYesNo);
  EXPECT_EQ(prompts_.Requests().back().default_button, 1);
  EXPECT_EQ(AccountNames(), (Texts{"A", "b", "c"}));
  EXPECT_TRUE(std::filesystem::exists(ProfileFolder("b")));

  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  dialog->btnDeleteClick();
  EXPECT_EQ(dialog->lstSelectUser.Texts(), Texts{"A"});
  EXPECT_EQ(AccountNames(), Texts{"A"});
  EXPECT_EQ(FieldRows(), 1u) << "only A's field is left";
  EXPECT_FALSE(std::filesystem::exists(ProfileFolder("b")));
  EXPECT_TRUE(std::filesystem::exists(ProfileFolder("c"))) << "still the folder of the other address's c";
  EXPECT_TRUE(std::filesystem::exists(ProfileFolder("A")));

  // A refused delete keeps the account and its login.
  dialog->lstSelectUser.SetTicked(0, true);
  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  LockDatabase();
  dialog->btnDeleteClick();
  UnlockDatabase();
  EXPECT_EQ(MessageTexts().back(), "删除失败，请重试！");
  EXPECT_EQ(AccountNames(), Texts{"A"});
  EXPECT_TRUE(std::filesystem::exists(ProfileFolder("A")));
}

// "后台继续运行" shows and changes the selected account's setting, stored at once and told to the window;
// with no account selected there is nothing to change.
TEST_F(AccountManagerTest, RunningInTheBackgroundFollowsTheSelectedAccountAndIsStoredAtOnce) {
  const std::string a = AddAccount("A");
  const std::string b = AddAccount("B");
  store::SetAccountRunsInBackground(db_, b, true);
  auto dialog = Dialog(true);
  std::vector<std::pair<std::string, bool>> told;
  dialog->signal_background_changed().connect(
      [&](const std::string& account, bool runs) { told.emplace_back(account, runs); });
  Gtk::CheckButton& check = dialog->chkRunInBackground;
  EXPECT_EQ(check.get_label(), "后台继续运行");
  EXPECT_FALSE(check.get_sensitive());

  const auto select = [&](int row) {
    dialog->lstSelectUser.View().get_selection()->select(Gtk::TreeModel::Path(std::to_string(row)));
  };
  select(1);  // B
  EXPECT_TRUE(check.get_sensitive());
  EXPECT_TRUE(check.get_active());
  select(0);  // A
  EXPECT_FALSE(check.get_active());
  EXPECT_TRUE(told.empty()) << "showing a setting changes nothing";

  check.set_active(true);
  EXPECT_TRUE(store::AccountRunsInBackground(db_, a));
  check.set_active(false);
  EXPECT_FALSE(store::AccountRunsInBackground(db_, a));
  EXPECT_TRUE(store::AccountRunsInBackground(db_, b));
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{a, true}, {a, false}}));

  // A refused write says so, and the check shows what is stored.
  LockDatabase();
  check.set_active(true);
  UnlockDatabase();
  EXPECT_EQ(MessageTexts(), Texts{"保存失败请重试！"});
  EXPECT_FALSE(check.get_active());
  EXPECT_FALSE(store::AccountRunsInBackground(db_, a));
  EXPECT_EQ(told.size(), 2u);

  dialog->lstSelectUser.View().get_selection()->unselect_all();
  EXPECT_FALSE(check.get_sensitive());
}

TEST_F(AccountManagerTest, AccountsWhoseSavedLoginNoLongerOpensAreNamedAndKept) {
  AddAccount("good");
  // Sealed under a key this user no longer has (the keyring was reset).
  platform::LoginKey lost;
  lost.bytes.fill(0x5A);
  const std::string gone = store::InsertAccount(db_, address_, "旧号", "VelkorCache\\旧号");
  store::InsertAccountField(db_, gone, "user", shell::SealValue(lost, gone, "user", "旧号"));
  // In the old form under the old password: read, and sealed on the way.
  const std::string old = store::InsertAccount(db_, address_, "老号", "VelkorCache\\老号");
  store::InsertAccountField(db_, old, "user", shell::EncryptValue("老号", shell::LoginDataPassword()));

  auto dialog = Dialog(true);
  EXPECT_EQ(dialog->lstSelectUser.Texts(),
            (Texts{"good", std::string("旧号") + shell::kUnreadableMark, "老号"}));
  EXPECT_EQ(MessageTexts(), Texts{std::string(shell::kUnreadableAccountsText) + "旧号"});
  EXPECT_EQ(shell::BuildLoginInfo(db_, gone), "") << "nothing to fill in";
  EXPECT_EQ(shell::BuildLoginInfo(db_, old), "user=老号");
  EXPECT_TRUE(shell::IsSealed(store::SelectAccountFields(db_, old).at(0).value));
  EXPECT_EQ(AccountNames(), (Texts{"good", "旧号", "老号"})) << "every account stays";
}

// Real login forms name their user in fields of every kind; the proposed name is the first one a person
// reads, never a password.
TEST_F(AccountManagerTest, EveryFieldAPersonTypesIntoIsOfferedAndTheProposedNameIsNeverAPassword) {
  const struct {
    std::string inputs;
    Texts rows;
    std::string proposed;
  } pages[] = {
      {"<input type=\"email\" name=\"mail\" value=\"a@b.cn\"><input type=\"password\" name=\"pwd\" "
       "value=\"pw\">",
       {"mail", "pwd"},
       "a@b.cn"},
      {"<input type=\"password\" name=\"pwd\" value=\"secret\"><input type=\"tel\" name=\"phone\" "
       "value=\"139\">",
       {"pwd", "phone"},
       "139"},
      {"<input type=\"password\" name=\"pwd\" value=\"secret\">", {"pwd"}, ""},
      {"<input type=\"number\" name=\"uid\" value=\"42\"><input type=\"search\" name=\"q\">"
       "<input type=\"url\" name=\"site\"><input type=\"file\" name=\"f\"><input type=\"radio\" name=\"r\">",
       {"uid", "q", "site"},
       "42"},
      {"<input type=\"search\" name=\"q\"><input type=\"text\" name=\"user\" value=\"u1\">",
       {"q", "user"},
       "u1"},
  };
  for (const auto& page : pages) {
    server_.Serve("/kinds", LoginPage(page.inputs), 200, "text/html; charset=utf-8");
    auto& tab = OpenPage("/kinds");
    auto dialog = Dialog(false);
    EXPECT_EQ(dialog->lstElec.Texts(), page.rows) << page.inputs;
    EXPECT_EQ(dialog->edtNewName.get_text(), page.proposed) << page.inputs;
    main_->Tabs().Close(tab);
  }
}

// The same name again is the same account logging in anew: asked, No the default, and on Yes its fields
// are replaced in place (the account, its folder and settings stay).
TEST_F(AccountManagerTest, SavingUnderANameTheAddressHasAsksToReplaceThatAccountsFields) {
  const std::string alice = shell::SaveAccount(
      db_, address_, "alice", {{"user", "alice", false}, {"pwd", "old", true}}, shell::UserLoginKey(), "");
  store::SetAccountRunsInBackground(db_, alice, true);
  server_.Serve("/again",
                LoginPage("<input type=\"text\" name=\"user\" value=\"alice\">"
                          "<input type=\"password\" name=\"pwd\" value=\"new\">"),
                200, "text/html; charset=utf-8");
  OpenPage("/again");
  auto dialog = Dialog(false);
  ASSERT_EQ(dialog->edtNewName.get_text(), "alice");

  dialog->btnSaveClick();
  char* question = g_strdup_printf(shell::kReplaceAccountText, "alice");
  ASSERT_EQ(MessageTexts(), Texts{question});
  g_free(question);
  EXPECT_EQ(prompts_.Requests().back().default_button, 1);
  EXPECT_EQ(shell::BuildLoginInfo(db_, alice), "user=alice\rpwd=old") << "No keeps the account as it was";

  prompts_.QueueAnswer(platform::MessageAnswer::kYes);
  dialog->btnSaveClick();
  EXPECT_EQ(MessageTexts().back(), "保存完成！");
  EXPECT_EQ(AccountNames(), Texts{"alice"}) << "no second alice";
  EXPECT_EQ(shell::BuildLoginInfo(db_, alice), "user=alice\rpwd=new");
  EXPECT_TRUE(store::AccountRunsInBackground(db_, alice)) << "its settings stay";
  EXPECT_EQ(dialog->lstSelectUser.Texts(), Texts{"alice"});
}

// A portal whose login form is in a frame of another origin: captured with its frame, saved, and filled
// into that frame (typed, for a form that follows its fields through events) when the account is opened.
TEST_F(AccountManagerTest, ALoginInAFrameOfAnotherOriginIsSavedAndFilledByAQuickLogin) {
  RecordingServer login_server;
  server_.Serve("/portal",
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>login</title></head><body>"
                "<input type=\"search\" name=\"q\"><iframe src=\"" +
                    login_server.Url("/form") +
                    "\"></iframe>"
                    "</body></html>",
                200, "text/html; charset=utf-8");
  // The frame's form as the person typed into it, and later empty again for the quick login. It follows
  // its fields through their input events and logs in when the password's change comes.
  const auto form = [&](const std::string& mail, const std::string& pwd) {
    login_server.Serve("/form",
                       "<!DOCTYPE html><meta charset=\"utf-8\"><input type=\"email\" name=\"mail\" value=\"" +
                           mail + "\"><input type=\"password\" name=\"pwd\" value=\"" + pwd +
                           "\"><script>"
                           "const seen = {};"
                           "for (const f of document.querySelectorAll('input')) {"
                           "  f.addEventListener('input', e => { seen[f.name] = e.target.value; });"
                           "  f.addEventListener('change', () => {"
                           "    if (seen.mail && seen.pwd && f.name === 'pwd')"
                           "      fetch('/login?mail=' + encodeURIComponent(seen.mail) + '&pwd=' + "
                           "encodeURIComponent(seen.pwd));"
                           "  });"
                           "}</script>",
                       200, "text/html; charset=utf-8");
  };
  form("bob@example.org", "s3cret");
  const std::string frame_host = login_server.Url("").substr(7);
  auto& capture_tab = OpenPage("/portal");
  auto dialog = Dialog(false);
  EXPECT_EQ(dialog->lstElec.Texts(),
            (Texts{"q", "mail（框架 " + frame_host + "）", "pwd（框架 " + frame_host + "）"}));
  EXPECT_EQ(dialog->edtNewName.get_text(), "bob@example.org")
      << "the portal's empty search box is passed over";
  dialog->lstElec.SetTicked(0, false);
  dialog->btnSaveClick();
  ASSERT_EQ(MessageTexts(), Texts{"保存完成！"});
  const auto accounts = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(accounts.size(), 1u);
  main_->Tabs().Close(capture_tab);
  form("", "");

  // The quick login: a tab of the account, filled once its page is there.
  const shell::TreeNodeRecord node{address_, "一区", "", server_.Url("/portal"), "", 1};
  auto& tab = *main_->Opener().OpenGame(node, nullptr, accounts[0].id);
  EXPECT_TRUE(WaitFor([&] {
    return std::ranges::any_of(login_server.Requests(),
                               [](const auto& seen) { return seen.path == "/login"; });
  })) << "the frame's form never heard the typing";
  for (const auto& seen : login_server.Requests()) {
    if (seen.path == "/login") {
      EXPECT_EQ(seen.query, "mail=bob%40example.org&pwd=s3cret");
    }
  }
  EXPECT_EQ(tab.Hint(), "[bob@example.org]login");
}

// The proxy settings of an account refuse what cannot be a proxy, saying why, and save the rest; the
// account's pages then take its proxy from their first request on, each account its own, and a tab
// without an account the system's settings.
TEST_F(AccountManagerTest, EachAccountsPagesTakeTheProxySetForItAndNoOther) {
  RecordingProxy http(RecordingProxy::Kind::kHttp);
  RecordingProxy socks(RecordingProxy::Kind::kSocks5);
  const std::string a = AddAccount("A");
  const std::string b = AddAccount("B");
  const auto account = [&](const std::string& id) {
    return store::SelectAccountOfAddress(db_, address_, id).value();
  };

  // The manager offers the settings of the selected account only.
  {
    auto manager = Dialog(true);
    EXPECT_FALSE(manager->btnProxy.get_sensitive());
    manager->lstSelectUser.View().get_selection()->select(Gtk::TreeModel::Path("0"));
    EXPECT_TRUE(manager->btnProxy.get_sensitive());
    EXPECT_EQ(manager->btnProxy.get_label(), "代理设置");
  }

  shell::TFrmAccountProxy dialog(main_.get(), db_, account(a));
  EXPECT_FALSE(dialog.edtProxyHost.get_sensitive()) << "no proxy: nothing to type";
  dialog.cmbProxyKind.set_active(1);  // HTTP
  EXPECT_TRUE(dialog.edtProxyHost.get_sensitive());
  const std::string port = std::to_string(http.Port());
  for (const auto& [host, typed_port, refused] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"", port, shell::kProxyHostMissingText},
           {"http://127.0.0.1", port, shell::kProxyHostSchemeText},
           {"127.0.0.1 8080", port, shell::kProxyHostSpacesText},
           {"127.0.0.1", "70000", shell::kProxyPortText},
           {"127.0.0.1", "", shell::kProxyPortText}}) {
    dialog.edtProxyHost.set_text(host);
    dialog.edtProxyPort.set_text(typed_port);
    EXPECT_FALSE(dialog.btnOkClick()) << host << ":" << typed_port;
    EXPECT_EQ(MessageTexts().back(), refused);
    EXPECT_EQ(prompts_.Requests().back().icon, platform::MessageIcon::kError);
    EXPECT_EQ(store::AccountProxyText(db_, a), "") << "nothing saved";
  }
  dialog.edtProxyHost.set_text("127.0.0.1");
  dialog.edtProxyPort.set_text(port);
  EXPECT_TRUE(dialog.btnOkClick());
  EXPECT_EQ(MessageTexts().back(), shell::kProxySavedText);
  shell::TFrmAccountProxy again(main_.get(), db_, account(a));
  EXPECT_EQ(again.cmbProxyKind.get_active_row_number(), 1) << "shown as saved";
  EXPECT_EQ(again.edtProxyPort.get_text(), port);
  shell::SaveAccountRoute(db_, b, {shell::NetworkRoute::Kind::kSocks5, "127.0.0.1", socks.Port(), "", ""},
                          shell::UserLoginKey());

  server_.Respond("/game", [](const RecordingServer::Seen& seen) {
    return RecordingServer::Reply{
        200, LoginPage("<img src=\"/picture.png?" + seen.query + "\">"), "text/html; charset=utf-8", {}};
  });
  const auto carried = [](const RecordingProxy& proxy, const std::string& who) {
    const auto lines = proxy.Lines();
    return std::ranges::count_if(
        lines, [&](const std::string& line) { return line.find("who=" + who + " ") != std::string::npos; });
  };
  const auto seen_from = [&](const std::string& who) {
    return std::ranges::count_if(server_.Requests(),
                                 [&](const auto& seen) { return seen.query == "who=" + who; });
  };
  for (const auto& [id, who] : {std::pair{a, "A"}, std::pair{b, "B"}}) {
    const shell::TreeNodeRecord node{address_, "一区", "", server_.Url("/game?who=") + who, "", 1};
    auto& tab = *main_->Opener().OpenGame(node, nullptr, id);
    ASSERT_TRUE(WaitFor([&] { return seen_from(who) >= 2; })) << who << ": page and picture";
    const auto& [mine, other] = who == std::string("A") ? std::pair{&http, &socks} : std::pair{&socks, &http};
    EXPECT_EQ(carried(*mine, who), seen_from(who)) << who << " went by its own proxy only";
    EXPECT_EQ(carried(*other, who), 0) << who;
    const std::string route = who == std::string("A")
                                  ? "代理：HTTP 127.0.0.1:" + port
                                  : "代理：SOCKS5 127.0.0.1:" + std::to_string(socks.Port());
    const std::string tip = tab.TabLabel().get_tooltip_text();
    EXPECT_NE(tip.find(route), std::string::npos) << tip;
  }
  auto& anonymous = *main_->Opener().OpenGame(server_.Url("/game?who=C"), "", "");
  ASSERT_TRUE(WaitFor([&] { return seen_from("C") >= 2; }));
  EXPECT_EQ(carried(http, "C") + carried(socks, "C"), 0) << "a tab of no account takes the system's settings";
  const std::string tip = anonymous.TabLabel().get_tooltip_text();
  EXPECT_EQ(tip.find("代理"), std::string::npos) << tip;
}

}  // namespace
}  // namespace playdock::testing
