// Saved accounts on a real database file and real profile folders: which names may become an account,
// which page fields are offered, and what deleting takes with it.
#include "shell/accounts/account_book.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "host/contract/field_names.h"
#include "platform/paths.h"
#include "shell/accounts/account_proxy.h"
#include "shell/accounts/login_data.h"
#include "startup/profile.h"
#include "store/catalogue_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::shell {
namespace {

namespace fs = std::filesystem;

// The name becomes one folder below VelkorCache, so both kinds of slash, control characters, "."
// and ".." and bytes that are not UTF-8 are refused, while blanks, quotes and SQL text are
// ordinary characters. As a whole name, "AppTemp" is refused in any letter case; inside a longer
// name only that exact spelling counts: "myAppTemp1" fails and "xapptempx" passes.
TEST(AccountNames, OnlyNamesThatMakeAFolderOfTheirOwnThatSurvivesTheExitAreUsable) {
  // The limit counts bytes, not characters: 256 letters are one too many, and so are 85 Chinese
  // characters with one more "a".
  const std::string too_long(256, 'a');
  std::string chinese_255;
  for (int i = 0; i < 85; ++i) {
    chinese_255 += "张";  // three bytes each: 255 bytes, the longest file name
  }
  struct Case {
    std::string name;
    bool usable;
  };
  // The NUL case gives its length, 5, because a string built from the plain literal would end
  // before the NUL and test only "nul".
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
    // Cut to 40 bytes, so that the name of 10000 letters does not flood a failure message.
    EXPECT_EQ(IsUsableAccountName(name), usable) << name.substr(0, 40);
  }
}

// The input's type decides, along with having a name: of the 18 inputs, 11 are offered. Hidden,
// checkbox, radio, file, submit and button inputs drop out, and so does the text box without a
// name. An empty value is no reason to drop a field: "pin" and "q" stay.
TEST(CapturedFields, OfferNamedInputsAPersonTypesIntoInDocumentOrderWithTheirFrames) {
  const std::string frame = "http://127.0.0.1:2/login";
  const std::vector<host::WebInput> inputs{
      {"hidden", "zone", "1"},   {"text", "user", "张三"},        {"checkbox", "keep", "on"},
      {"password", "pwd", "p😀"}, {"text", "", "nameless"},        {"submit", "go", "登录"},
      {"TEXT", "upper", "u"},    {"email", "mail", "a@b"},        {"password", "pin", ""},
      {"file", "avatar", ""},    {"radio", "sex", "f"},           {"button", "b", ""},
      {"tel", "phone", "1"},     {"number", "uid", "2"},          {"search", "q", ""},
      {"url", "site", "x"},      {"email", "mail", "c@d", frame}, {"password", "pwd", "fp", frame}};
  // The third value marks a password field. "mail" and "pwd" each appear twice because the frame's
  // fields are kept apart from the page's own.
  const std::vector<TEle> wanted{
      {"user", "张三", false},       {"pwd", "p😀", true},       {"upper", "u", false},
      {"mail", "a@b", false},        {"pin", "", true},         {"phone", "1", false},
      {"uid", "2", false},           {"q", "", false},          {"site", "x", false},
      {"mail", "c@d", false, frame}, {"pwd", "fp", true, frame}};
  EXPECT_EQ(CapturedFields(inputs), wanted) << "types in any letter case; a frame's fields keep their frame";
  EXPECT_TRUE(CapturedFields({}).empty());
  // The caption shows only host and port of the frame's address; scheme and path are left out. A
  // field of the page itself is captioned with its bare name.
  EXPECT_EQ(FieldCaption(wanted[9]), "mail（框架 127.0.0.1:2）");
  EXPECT_EQ(FieldCaption(wanted[0]), "user");
}

// Each test works on its own temporary folder: the database file lies in it and XDG_DATA_HOME
// points below it, so creating and deleting profile folders does not touch the profiles of the
// person running the tests.
class AccountBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (dir_.Path() / "data").c_str(), 1);
    // A profile root left by an earlier test must not carry over, or the folders would be looked
    // for in the wrong place.
    startup::ProfileRedirection::ClearProfileRoot();
    db_.Open(testing::MakeEmptyDatabase(dir_.Path()));
    address_ = store::InsertAddress(db_, "0", "一区", "http://127.0.0.1:1/");
  }
  void TearDown() override {
    // The root and the environment variable belong to the whole process and outlive the fixture,
    // so both are undone for the next test.
    startup::ProfileRedirection::ClearProfileRoot();
    unsetenv("XDG_DATA_HOME");
  }

  // Built with the separator of the file system, while the database keeps the same folder with a
  // backslash. An empty name gives the folder of all profiles.
  static fs::path Folder(const std::string& name) {
    return fs::path(startup::ProfileRedirection::ProfileRoot()) / "VelkorCache" / name;
  }
  // Saves an account with a single field and makes its profile folder, so that a deletion has
  // something to remove. The row is looked up by id, since the name may be in use at another
  // address too. If it is not found, the test is marked as failed and an empty account returned,
  // because a fatal assertion cannot be used in a function that returns a value.
  store::TUser Saved(const std::string& name, const std::string& address) {
    const std::string id = SaveAccount(db_, address, name, {{"user", name, false}}, UserLoginKey(), "");
    fs::create_directories(Folder(name));
    for (auto& account : store::SelectAccountsOfAddress(db_, address)) {
      if (account.id == id) {
        return account;
      }
    }
    ADD_FAILURE() << "not saved: " << name;
    return {};
  }

  // Members are destroyed in reverse order, so the database goes before the temporary folder that
  // holds its file.
  testing::TempDir dir_;
  store::Database db_;
  std::string address_;
};

TEST_F(AccountBookTest, ValuesInAnyScriptComeBackAsTheyWereSaved) {
  const std::vector<TEle> fields{{"user", "张三", false}, {"pwd", "密码😀 ok", true}, {"zone", "", false}};
  const std::string id = SaveAccount(db_, address_, "张三", fields, UserLoginKey(), "");
  // The fields are joined as name=value with a carriage return between them, in the order they
  // were saved. An empty value still keeps its "zone=".
  EXPECT_EQ(BuildLoginInfo(db_, id), "user=张三\rpwd=密码😀 ok\rzone=");
  const auto accounts = store::SelectAccountsOfAddress(db_, address_);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].cache_path, "VelkorCache\\张三");
  // The login is held in the account's fields; the password column of its own row stays empty.
  EXPECT_EQ(accounts[0].password, "");
}

// A frame's field is stored under its frame and name; the fill reads it back so.
TEST_F(AccountBookTest, AFramesFieldsAreSavedUnderTheirFrameAndReplacedInPlace) {
  const std::string frame = host::FrameKey("http://127.0.0.1:2/login");
  const std::string id = SaveAccount(
      db_, address_, "bob", {{"user", "top", false}, {"user", "bob", false, frame}}, UserLoginKey(), "");
  // A field of the page itself goes by its bare name, one in a frame by the frame's key, "#" and
  // the name. Without that prefix the two "user" fields would be one.
  EXPECT_EQ(BuildLoginInfo(db_, id), "user=top\r" + frame + "#user=bob");
  EXPECT_EQ(LoginFields(BuildLoginInfo(db_, id)).size(), 2u) << "one name in two documents does not mix";

  // The new fields take the place of the whole old set and are not merged into it: both "user"
  // fields are gone afterwards, while the account keeps its id and its single row.
  ReplaceAccountLogin(db_, id, {{"pwd", "new", true, frame}}, UserLoginKey(), "");
  EXPECT_EQ(BuildLoginInfo(db_, id), frame + "#pwd=new");
  EXPECT_EQ(store::SelectAccountsOfAddress(db_, address_).size(), 1u);
}

// The folder follows from the account's name alone, so accounts of the same name at two addresses
// share one. It may be deleted only when no other row refers to it.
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
  // A second connection holding an exclusive lock makes the deletion on db_ fail. As the rows are
  // deleted before the folder, the failure leaves both; the other order would leave an account
  // whose login is lost.
  locker.Open(dir_.Path() / "MultOpenApp.dat");
  locker.ExecutePlain("BEGIN EXCLUSIVE");
  EXPECT_THROW(DeleteAccount(db_, second), store::DatabaseError);
  // The lock has to go before db_ can be used for the checks and the second deletion.
  locker.ExecutePlain("ROLLBACK");
  EXPECT_EQ(store::SelectAccountsOfAddress(db_, other_address).size(), 1u);
  EXPECT_TRUE(fs::exists(Folder("同名")));

  DeleteAccount(db_, second);
  EXPECT_FALSE(fs::exists(Folder("同名")));
  EXPECT_TRUE(fs::exists(Folder(""))) << "the folder of all profiles stays";
}

// The text comes from the database and leads to a recursive deletion, so only "VelkorCache\name"
// is acted on. The folder itself, "." and "..", another parent, a leading backslash and a drive
// letter are all refused. "VelkorCache\keep\.." shows why: resolved, it is the folder of all
// profiles.
TEST_F(AccountBookTest, OnlyFoldersStrictlyBelowTheProfileFolderAreEverDeleted) {
  const fs::path root = startup::ProfileRedirection::ProfileRoot();
  fs::create_directories(root / "VelkorCache" / "keep");
  fs::create_directories(root / "other" / "x");
  for (const char* text :
       {"VelkorCache\\", "VelkorCache", "VelkorCache\\..\\other", "VelkorCache\\.", "other\\x",
        "\\VelkorCache\\keep", "VelkorCache\\keep\\..", "C:\\VelkorCache\\keep"}) {
    // A refused text is passed over without an exception; that both folders survive is the only
    // sign.
    DeleteAccountFolder(text);
    EXPECT_TRUE(fs::exists(root / "VelkorCache" / "keep")) << text;
    EXPECT_TRUE(fs::exists(root / "other" / "x")) << text;
  }
  // The accepted form does delete, which shows that the folders above survived by refusal and not
  // because nothing is ever deleted.
  DeleteAccountFolder("VelkorCache\\keep");
  EXPECT_FALSE(fs::exists(root / "VelkorCache" / "keep"));
  EXPECT_TRUE(fs::exists(root / "VelkorCache"));
}

TEST(AccountProxy, BadInputIsRefusedWithItsMessage) {
  using Kind = NetworkRoute::Kind;
  const struct {
    Kind kind;
    std::string host;
    std::string port;
    // No value means that the input is accepted.
    std::optional<std::string> refused;
  } cases[] = {
      {Kind::kSystem, "", "", std::nullopt},
      {Kind::kSystem, "not even looked at", "0", std::nullopt},
      {Kind::kHttp, "127.0.0.1", "8080", std::nullopt},
      {Kind::kSocks5, " proxy.example.org ", " 1080 ", std::nullopt},
      {Kind::kHttp, "::1", "1", std::nullopt},
      {Kind::kHttp, "p", "65535", std::nullopt},
      {Kind::kHttp, "", "8080", kProxyHostMissingText},
      {Kind::kSocks5, "   ", "8080", kProxyHostMissingText},
      {Kind::kHttp, "proxy example", "8080", kProxyHostSpacesText},
      {Kind::kHttp, "proxy\texample", "8080", kProxyHostSpacesText},
      {Kind::kHttp, "http://proxy", "8080", kProxyHostSchemeText},
      {Kind::kSocks5, "socks5://proxy", "1080", kProxyHostSchemeText},
      {Kind::kHttp, "user@proxy", "8080", kProxyHostCharactersText},
      {Kind::kHttp, "proxy/path", "8080", kProxyHostCharactersText},
      {Kind::kHttp, "proxy", "", kProxyPortText},
      {Kind::kHttp, "proxy", "0", kProxyPortText},
      {Kind::kHttp, "proxy", "65536", kProxyPortText},
      {Kind::kHttp, "proxy", "-1", kProxyPortText},
      {Kind::kHttp, "proxy", "80a", kProxyPortText},
      {Kind::kHttp, "proxy", "99999999999999999999", kProxyPortText},
  };
  for (const auto& [kind, host, port, refused] : cases) {
    EXPECT_EQ(ProxyInputError(kind, host, port), refused) << host << ":" << port;
  }
  // The typed blanks are trimmed here as well. User name and password appear neither in the
  // address nor in the description.
  const NetworkRoute route = TypedRoute(Kind::kSocks5, " proxy.example.org ", " 1080 ", "u", "p");
  EXPECT_EQ(route.Uri(), "socks5://proxy.example.org:1080");
  EXPECT_EQ(route.Describe(), "代理：SOCKS5 proxy.example.org:1080");
  // An IPv6 host is put in brackets, as its colons would otherwise run into the one before the
  // port.
  EXPECT_EQ(TypedRoute(Kind::kHttp, "::1", "8080", "", "").Uri(), "http://[::1]:8080");
  // Choosing the system's settings discards whatever else was typed, so the result equals a
  // default route, whose address and description are empty.
  EXPECT_EQ(TypedRoute(Kind::kSystem, "x", "1", "u", "p"), NetworkRoute{});
  EXPECT_EQ(NetworkRoute{}.Uri(), "");
  EXPECT_EQ(NetworkRoute{}.Describe(), "");
}

TEST_F(AccountBookTest, AnAccountsProxyIsKeptWithItsPasswordSealedAndGoesWithTheAccount) {
  const store::TUser account = Saved("alice", address_);
  EXPECT_EQ(ReadAccountRoute(db_, account.id, UserLoginKey()), NetworkRoute{})
      << "the system's settings at first";
  // The password contains ":" and "@", which separate the parts of an address, and must still come
  // back unchanged.
  const NetworkRoute route{NetworkRoute::Kind::kHttp, "10.0.0.1", 3128, "alice", "pass:word@1"};
  SaveAccountRoute(db_, account.id, route, UserLoginKey());
  EXPECT_EQ(ReadAccountRoute(db_, account.id, UserLoginKey()), route);
  const std::string stored = store::AccountProxyText(db_, account.id);
  EXPECT_EQ(stored.find("pass:word@1"), std::string::npos) << "the password is never stored in the clear";

  // Under another key (the keyring was reset) the route stays, without its password.
  platform::LoginKey lost;
  // A key of another value stands in for the lost one. A password that cannot be opened is left
  // empty and the rest of the route still reads, so the account keeps its proxy.
  lost.bytes.fill(0x5A);
  NetworkRoute without = route;
  without.password.clear();
  EXPECT_EQ(ReadAccountRoute(db_, account.id, lost), without);

  // A text that is no saved route is no reason to go out directly: it does not read.
  for (const std::string text : {"{\"kind\":\"http\",\"host\":\"a b\",\"port\":1}", "{\"kind\":\"gopher\"}",
                                 "{\"kind\":\"http\",\"host\":\"p\",\"port\":\"80\"}", "not json", "[]",
                                 "{\"kind\":\"socks5\",\"host\":\"p\",\"port\":70000}"}) {
    // Written straight to the store, past SaveAccountRoute, which takes a route and not a text.
    // The texts fail for different reasons: a blank in the host, an unknown kind, a port given as
    // a string, no JSON, an array instead of an object, a port above 65535.
    store::SetAccountProxyText(db_, account.id, text);
    EXPECT_THROW(ReadAccountRoute(db_, account.id, UserLoginKey()), UnreadableRouteError) << text;
  }

  // A good route replaces the last unreadable text first, so that the empty text below is the work
  // of saving the default route.
  SaveAccountRoute(db_, account.id, route, UserLoginKey());
  SaveAccountRoute(db_, account.id, NetworkRoute{}, UserLoginKey());
  EXPECT_EQ(store::AccountProxyText(db_, account.id), "") << "none removes what was saved";
  // Saved once more, so that deleting the account has a proxy to take with it.
  SaveAccountRoute(db_, account.id, route, UserLoginKey());
  DeleteAccount(db_, account);
  EXPECT_EQ(store::AccountProxyText(db_, account.id), "");
}

}  // namespace
}  // namespace playdock::shell
