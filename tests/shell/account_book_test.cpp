// Saved accounts on a real database file and real profile folders: which names may become an account,
// which page fields are offered, and what deleting takes with it.
#include "shell/accounts/account_book.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/paths.h"
#include "shell/accounts/login_data.h"
#include "startup/profile.h"
#include "store/catalogue_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::shell {
namespace {

namespace fs = std::filesystem;

TEST(AccountNames, OnlyNamesThatMakeAFolderOfTheirOwnThatSurvivesTheExitAreUsable) {
  const std::string too_long(256, 'a');
  std::string chinese_255;
  for (int i = 0; i < 85; ++i) {
    chinese_255 += "张";  // three bytes each: 255 bytes, the longest file name
  }
  struct Case {
    std::string name;
    bool usable;
  };
  for (const auto& [name, usable] : std::vector<Case>{{"abc", true},
                                                      {"张三", true},
                                                      {"😀玩家", true},
                                                      {"O'Brien", true},
                                                      {"; drop table t_usermanage", true},
                                                      {" 空格 ", true},
                                                      {"...", true},
                                                      {"xapptempx", true},
                                                      {chinese_255, true},
                                                      {chinese_255 + "a", false},
                                                      {too_long, false},
                                                      {std::string(10000, 'x'), false},
                                                      {"", false},
                                                      {".", false},
                                                      {"..", false},
                                                      {"a/b", false},
                                                      {"/", false},
                                                      {"x\\y", false},
                                                      {"tab\there", false},
                                                      {"line\nbreak", false},
                                                      {std::string("nul\0x", 5), false},
                                                      {"del\x7f", false},
                                                      {"AppTemp", false},
                                                      {"apptemp", false},
                                                      {"APPTEMP", false},
                                                      {"myAppTemp1", false},
                                                      {"AppTempFlashGame", false},
                                                      {"\xff\xfe", false}}) {
    EXPECT_EQ(IsUsableAccountName(name), usable) << name.substr(0, 40);
  }
}

TEST(CapturedFields, OfferNamedTextAndPasswordInputsInDocumentOrder) {
  const std::vector<host::WebInput> inputs{
      {"hidden", "zone", "1"},   {"text", "user", "张三"}, {"checkbox", "keep", "on"},
      {"password", "pwd", "p😀"}, {"text", "", "nameless"}, {"submit", "go", "登录"},
      {"TEXT", "upper", "u"},    {"email", "mail", "a@b"}, {"password", "pin", ""}};
  const auto fields = CapturedFields(inputs);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].Name, "user");
  EXPECT_EQ(fields[0].Value, "张三");
  EXPECT_FALSE(fields[0].IsPassWord);
  EXPECT_EQ(fields[1].Name, "pwd");
  EXPECT_TRUE(fields[1].IsPassWord);
  EXPECT_EQ(fields[2].Name, "upper") << "types are compared in any letter case";
  EXPECT_EQ(fields[3].Name, "pin");
  EXPECT_TRUE(CapturedFields({}).empty());
}

class AccountBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (dir_.Path() / "data").c_str(), 1);
    startup::ProfileRedirection::ClearProfileRoot();
    db_.Open(testing::MakeEmptyDatabase(dir_.Path()));
    address_ = store::InsertAddress(db_, "0", "一区", "http://127.0.0.1:1/");
  }
  void TearDown() override {
    startup::ProfileRedirection::ClearProfileRoot();
    unsetenv("XDG_DATA_HOME");
  }

  static fs::path Folder(const std::string& name) {
    return fs::path(startup::ProfileRedirection::ProfileRoot()) / "VelkorCache" / name;
  }
  store::TUser Saved(const std::string& name, const std::string& address) {
    const std::string id = SaveAccount(db_, address, name, {{"user", name, false}}, UserLoginKey());
    fs::create_directories(Folder(name));
    for (auto& account : store::SelectAccountsOfAddress(db_, address)) {
      if (account.id == id) {
        return account;
      }
    }
    ADD_FAILURE() << "not saved: " << name;
    return {};
  }

  testing::TempDir dir_;
  store::Database db_;
  std::string address_;
};

TEST_F(AccountBookTest, ValuesInAnyScriptComeBackAsTheyWereSaved) {
  const std::vector<TEle> fields{{"user", "张三", false}, {"pwd", "密码😀 ok", true}, {"zone", "", false}};
  const std::string id = SaveAccount(db_, address_, "张三", fields, UserLoginKey());
  EXPECT_EQ(BuildLoginInfo(db_, id), "user=张三\rpwd=密码😀 ok\rzone=");
  const auto accounts = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].cache_path, "VelkorCache\\张三");
  EXPECT_EQ(accounts[0].password, "");
}

TEST_F(AccountBookTest, AFolderGoesWithItsLastAccountAndOnlyAfterTheRowsAreGone) {
  const store::TUser first = Saved("同名", address_);
  const std::string other_address = store::InsertAddress(db_, "0", "二区", "http://127.0.0.1:2/");
  const store::TUser second = Saved("同名", other_address);

  DeleteAccount(db_, first);
  EXPECT_TRUE(store::SelectAccountsOfAddress(db_, address_).empty());
  EXPECT_TRUE(store::SelectAccountFields(db_, first.id).empty());
  EXPECT_TRUE(fs::exists(Folder("同名"))) << "the other address's account still logs in with it";

  // The database refuses: the account and its login stay.
  store::Database locker;
  locker.Open(dir_.Path() / "MultOpenApp.dat");
  locker.ExecutePlain("BEGIN EXCLUSIVE");
  EXPECT_THROW(DeleteAccount(db_, second), store::DatabaseError);
  locker.ExecutePlain("ROLLBACK");
  EXPECT_EQ(store::SelectAccountsOfAddress(db_, other_address).size(), 1u);
  EXPECT_TRUE(fs::exists(Folder("同名")));

  DeleteAccount(db_, second);
  EXPECT_FALSE(fs::exists(Folder("同名")));
  EXPECT_TRUE(fs::exists(Folder(""))) << "the folder of all profiles stays";
}

TEST_F(AccountBookTest, OnlyFoldersStrictlyBelowTheProfileFolderAreEverDeleted) {
  const fs::path root = startup::ProfileRedirection::ProfileRoot();
  fs::create_directories(root / "VelkorCache" / "keep");
  fs::create_directories(root / "other" / "x");
  for (const char* text :
       {"VelkorCache\\", "VelkorCache", "VelkorCache\\..\\other", "VelkorCache\\.", "other\\x",
        "\\VelkorCache\\keep", "VelkorCache\\keep\\..", "C:\\VelkorCache\\keep"}) {
    DeleteAccountFolder(text);
    EXPECT_TRUE(fs::exists(root / "VelkorCache" / "keep")) << text;
    EXPECT_TRUE(fs::exists(root / "other" / "x")) << text;
  }
  DeleteAccountFolder("VelkorCache\\keep");
  EXPECT_FALSE(fs::exists(root / "VelkorCache" / "keep"));
  EXPECT_TRUE(fs::exists(root / "VelkorCache"));
}

}  // namespace
}  // namespace playdock::shell
