/*
 * Runs the demo site program and checks its answers over HTTP: pages, logins, refusals and signed
 * updates. The DemoSiteTest cases share one server, started before the first and stopped after the
 * last, so each must leave it running for the next. The update test starts a site of its own on a
 * temporary folder, because what is offered depends on the files there. The command line tests
 * start no site and judge the program by its exit status, the key it prints and the files it
 * leaves.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "demo/signer.h"
#include "platform/processes.h"
#include "store/catalogue_queries.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/http_client.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock {
namespace {

using testing::HttpGet;
using testing::HttpPost;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Takes two digits at a time, so "d75a" gives the bytes 0xd7 and 0x5a. An odd last digit is
// dropped, and a pair such as "zz" makes std::stoi throw.
std::vector<unsigned char> Unhex(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

bool VerifyEd25519(const std::string& public_hex, const std::string& signature_hex,
                   const std::string& message) {
  const auto key_bytes = Unhex(public_hex);
  const auto signature = Unhex(signature_hex);
  // A key of the wrong length gives a null pointer here, which the check below turns into a plain
  // false.
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_bytes.data(), key_bytes.size());
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  // The order counts: the key and the signature length are checked before OpenSSL works with them.
  // Ed25519 does its own hashing, so no digest is named and the whole message goes in with one
  // call.
  const bool ok =
      key != nullptr && signature.size() == 64 &&
      EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
      EVP_DigestVerify(context, signature.data(), signature.size(),
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  // Both free functions accept null, so a failed key needs no path of its own.
  EVP_MD_CTX_free(context);
  EVP_PKEY_free(key);
  return ok;
}

std::string RunAndRead(const std::vector<std::string>& argv) { return testing::RunAndCapture(argv).output; }

class DemoSiteTest : public ::testing::Test {
 protected:
  // Static, because a fixture object is made anew for each test while the server has to outlive
  // them all.
  static void SetUpTestSuite() { site_ = new testing::DemoSiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  static std::string Url(const std::string& path) { return site_->Base() + path; }
  static testing::DemoSiteProcess* site_;
};

testing::DemoSiteProcess* DemoSiteTest::site_ = nullptr;

TEST_F(DemoSiteTest, ServesTheMakersPagesAtTheirFixedPaths) {
  const std::pair<const char*, const char*> pages[] = {
      {"/explorer/u_1.0.html", "Velkor游戏盒"},
      {"/news/", "Velkor新闻"},
      {"/thread-42296-1-1.html", "打开游戏慢，不会多开，看这里"},
      {"/thread-8791-1-1.html", "问题提交"},
      {"/down/sort/680/680_1.htm", "小游戏分类 680"},
      {"/down/sort/966/966_1.htm", "小游戏分类 966"},
      {"/ee/top.htm", "排行榜"},
      {"/", "Velkor"},
      {"/zt/webgame_open/index.php", "target=\"_blank\""},
  };
  for (const auto& [path, text] : pages) {
    const auto result = HttpGet(Url(path));
    EXPECT_EQ(result.status, 200) << path;
    EXPECT_TRUE(Contains(result.body, text)) << path;
  }
  // The folder and the file name must agree on the sort number: 680 with 681 is no page, although
  // each half looks valid.
  EXPECT_EQ(HttpGet(Url("/down/sort/680/681_1.htm")).status, 404);
}

TEST_F(DemoSiteTest, SearchesShowTheDecodedTextAsTextNeverAsMarkup) {
  // The shell percent-encodes every byte of the search text.
  const auto site = HttpPost(Url("/addtion/search.php"), "application/x-www-form-urlencoded",
                             "keyword=%E6%98%9F%E8%BE%B0%3Cb%3E%26");
  EXPECT_EQ(site.status, 200);
  // %3C, %3E and %26 are the angle brackets and the ampersand. Each has to come back as an entity,
  // while the two Chinese characters come back as plain UTF-8.
  EXPECT_TRUE(Contains(site.body, "<span id=\"keyword\">星辰&lt;b&gt;&amp;</span>")) << site.body;

  for (const char* path : {"/search.aspx?wd=", "/s?wd="}) {
    // %22 is a double quote, which could end an attribute value if it were echoed as it is.
    const auto result = HttpGet(Url(std::string(path) + "%E9%BE%99%22x"));
    EXPECT_EQ(result.status, 200) << path;
    EXPECT_TRUE(Contains(result.body, "<span id=\"keyword\">龙&quot;x</span>")) << path;
  }
}

// Each game goes through the same steps: fetch the form, post a login, then open the game and a
// child page with the cookie that the login returned. The field names differ between games, so a
// client cannot rely on fixed ones.
TEST_F(DemoSiteTest, GamesLogInWithACookieThatIsPersistentOrEndsWithTheSession) {
  struct Case {
    const char* game;
    const char* user_field;
    const char* password_field;
    // True where the cookie has a Max-Age and so outlives the browser session.
    bool persistent;
  };
  for (const Case& c : {Case{"stellar", "user", "pwd", true}, Case{"dragon", "user", "pwd", false},
                        Case{"plaza", "account", "passwd", true}}) {
    const std::string root = Url("/games/") + c.game + "/";
    const auto form = HttpGet(root);
    EXPECT_TRUE(Contains(form.body, "type=\"text\" name=\"" + std::string(c.user_field) + "\"")) << c.game;
    EXPECT_TRUE(Contains(form.body, "type=\"password\" name=\"" + std::string(c.password_field) + "\""))
        << c.game;
    EXPECT_TRUE(Contains(form.body, "type=\"hidden\"")) << c.game;

    const std::string user = "<b>张三</b>";
    // The posted name decodes to two Chinese characters inside bold tags, so the pages that greet
    // the user can be checked for escaping it.
    const auto login = HttpPost(
        root + "login", "application/x-www-form-urlencoded",
        std::string(c.user_field) + "=%3Cb%3E%E5%BC%A0%E4%B8%89%3C%2Fb%3E&" + c.password_field + "=secret");
    // After a 303 a browser fetches the next page with GET, so a reload does not post the password
    // again.
    EXPECT_EQ(login.status, 303) << c.game;
    const std::string cookie = login.Header("set-cookie");
    // Compared with the flag rather than just expected, so dragon fails if its cookie does have a
    // Max-Age.
    EXPECT_EQ(Contains(cookie, "Max-Age="), c.persistent) << cookie;
    // A Cookie request header holds only name=value, so the attributes after the first semicolon
    // are cut off. Without a semicolon, find gives npos and the whole text is kept.
    const std::string pair = cookie.substr(0, cookie.find(';'));

    const auto page = HttpGet(root, {{"Cookie", pair}});
    EXPECT_TRUE(Contains(page.body, "<title>logged in as &lt;b&gt;张三&lt;/b&gt;</title>")) << page.body;
    const auto child = HttpGet(root + "child?via=link", {{"Cookie", pair}});
    EXPECT_TRUE(Contains(child.body, "child window of &lt;b&gt;张三")) << c.game;
  }
  // An incomplete login stays on the form.
  const auto refused =
      HttpPost(Url("/games/stellar/login"), "application/x-www-form-urlencoded", "user=a&pwd=");
  EXPECT_EQ(refused.status, 200);
  EXPECT_TRUE(Contains(refused.body, "请输入账号和密码"));
  EXPECT_TRUE(refused.Header("set-cookie").empty());
}

// A portal whose login form is in a frame of another origin (the same server as "localhost"), typed
// into as an e-mail address, logging in the whole portal.
TEST_F(DemoSiteTest, APortalLogsInThroughAFormInAFrameOfAnotherOrigin) {
  const auto portal = HttpGet(Url("/games/stellar/portal?zone=2"));
  ASSERT_EQ(portal.status, 200);
  // Swaps the nine characters of the numeric address for the host name. Server and port stay the
  // same, but to a browser another host name is another origin. If the address were not in the
  // URL, replace would throw.
  const std::string localhost = Url("").replace(Url("").find("127.0.0.1"), 9, "localhost");
  EXPECT_TRUE(Contains(portal.body, "src=\"" + localhost + "/games/stellar/login-frame?zone=2&amp;portal="))
      << portal.body;
  // The portal parameter comes from the request, so a foreign address is passed here. The form's
  // action must still be this server's own login path.
  const auto frame = HttpGet(Url("/games/stellar/login-frame?zone=2&portal=") + "http%3A%2F%2Fevil.example");
  EXPECT_TRUE(Contains(frame.body, "type=\"email\" id=\"mail\" name=\"user\"")) << frame.body;
  EXPECT_TRUE(Contains(frame.body, "type=\"password\" id=\"pwd\" name=\"pwd\""));
  EXPECT_TRUE(Contains(frame.body, "target=\"_top\" action=\"" + Url("/games/stellar/login") + "\""))
      << "only this server's portal is logged in";
  // The zone from the query has to reach the form, since the login that follows posts it along
  // with the user and password.
  EXPECT_TRUE(Contains(frame.body, "value=\"2\""));
  const auto login = HttpPost(Url("/games/stellar/login"), "application/x-www-form-urlencoded",
                              "user=a%40b.cn&pwd=x&zone=2");
  const std::string cookie = login.Header("set-cookie");
  // The login was posted to the shared login path, yet its cookie must also open the portal page.
  // %40 in the posted name is the at sign seen in the title.
  const auto page =
      HttpGet(Url("/games/stellar/portal?zone=2"), {{"Cookie", cookie.substr(0, cookie.find(';'))}});
  EXPECT_TRUE(Contains(page.body, "<title>logged in as a@b.cn</title>")) << page.body;
}

TEST_F(DemoSiteTest, GamesHaveNewWindowFrameLongAndClockPages) {
  const auto popup = HttpGet(Url("/games/stellar/popup"));
  EXPECT_TRUE(Contains(popup.body, "target=\"_blank\""));
  EXPECT_TRUE(Contains(popup.body, "window.open("));
  const auto frames = HttpGet(Url("/games/dragon/frames"));
  EXPECT_TRUE(Contains(frames.body, "<iframe id=\"f1\" src=\"/games/dragon/frame?n=1\""));
  EXPECT_EQ(HttpGet(Url("/games/dragon/frame?n=2")).status, 200);
  EXPECT_TRUE(Contains(HttpGet(Url("/games/stellar/long")).body, "width:1000px;height:5000px"));
  const auto first = HttpGet(Url("/games/stellar/clock"));
  // Two requests in quick succession could fall on the same clock reading; the pause moves them
  // apart.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto second = HttpGet(Url("/games/stellar/clock"));
  // Without no-store a browser could show a kept copy, and the clock would seem to stand still.
  EXPECT_EQ(first.Header("cache-control"), "no-store");
  EXPECT_NE(first.body, second.body) << "each load shows its own time";
}

TEST_F(DemoSiteTest, BadRequestsGetAClientErrorAndTheServerCarriesOn) {
  struct Case {
    const char* what;
    std::string request;
    const char* status;  // or its first digits
  };
  // Most cases are refused with a 4xx status. The malformed form body is the exception: its length
  // is right, at nine bytes, and only its escapes and pairs are broken, so the search page still
  // answers with 200.
  const Case cases[] = {
      {"unknown path", "GET /nothing/here HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "404"},
      {"traversal in a package name",
       "GET /explorer/upgrade/../../../etc/passwd.zip HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "404"},
      {"encoded traversal",
       "GET /explorer/upgrade/..%2F..%2Fetc%2Fpasswd.zip HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       "4"},
      {"the user's database is never offered",
       "GET /explorer/upgrade/MultOpenApp.dat.zip HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "404"},
      {"garbage request line", "\x01\x02 nonsense\r\n\r\n", "400"},
      {"unknown method", "PUT /news/ HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       "405"},
      {"body too large",
       "POST /addtion/search.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 2000000\r\nConnection: close\r\n\r\n" +
           std::string(2000000, 'a'),
       "413"},
      {"unsized body",
       "POST /addtion/search.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: "
       "close\r\n\r\n"
       "1\r\na\r\n0\r\n\r\n",
       "411"},
      {"malformed form body",
       "POST /addtion/search.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 9\r\nConnection: close\r\n\r\n%zz&&=%%=",
       "200"},
  };
  for (const auto& c : cases) {
    // Sent as raw bytes, because an ordinary client would tidy up the dotted paths and could not
    // send the broken request line at all.
    const std::string answer = testing::RawExchange(site_->Port(), c.request);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is an ASSERT so that an empty answer stops here, before substr(9) would throw.
    ASSERT_EQ(answer.rfind("HTTP/1.", 0), 0u) << c.what;
    // In "HTTP/1.1 404 Not Found" the status starts at index 9. Only as many digits as the case
    // gives are compared, so "404" must match in full while "4" takes any client error.
    EXPECT_EQ(answer.substr(9, std::string_view(c.status).size()), c.status)
        << c.what << ": " << answer.substr(0, 80);
    // The first line of /etc/passwd usually starts with this text, so its presence would show that
    // a traversal got through.
    EXPECT_FALSE(Contains(answer, "root:")) << c.what;
  }
  EXPECT_EQ(HttpGet(Url("/news/")).status, 200);
  EXPECT_FALSE(site_->Process().TryWait());
}

// Follows the updater's path: read the manifest, check its signature, then fetch and unpack a
// package. Last, the catalogue document is compared with the database it is drawn from.
TEST(DemoSiteUpdates, OffersTheProgramFolderSignedAndPackedAndTheCatalogueOfItsGames) {
  testing::TempDir app;
  // 300003 bytes in all. The size has three non-zero bytes, so a wrong byte order in the package
  // header would show.
  testing::WriteFile(app / "playdock", std::string(300000, 'p') + "end");
  testing::WriteFile(app / "help.chm", "help");
  // From here on come things that must not be offered: the user's database, a hidden file and a
  // folder.
  testing::WriteFile(app / "MultOpenApp.dat", "the user's data");
  testing::WriteFile(app / ".hidden", "x");
  std::filesystem::create_directory(app / "Temp");
  testing::DemoSiteProcess site(app.Path());

  const auto manifest_response = HttpGet(site.Base() + "/explorer/upgrade/upgrade.html");
  ASSERT_EQ(manifest_response.status, 200);
  const auto manifest = nlohmann::json::parse(manifest_response.body);
  EXPECT_EQ(manifest["mainver"], PLAYDOCK_VERSION_TEXT);
  std::set<std::string> files;
  for (const auto& [member, entry] : manifest.items()) {
    // The manifest mixes plain members such as mainver with one object for each file. The object's
    // key is the name without its extension, so "help" and ".chm" together give "help.chm".
    if (entry.is_object()) {
      files.insert(member + entry["ext"].get<std::string>());
    }
  }
  EXPECT_EQ(files, (std::set<std::string>{"playdock", "help.chm"}));
  // md5sum is the reference for the digest text, in upper case.
  std::string expected = RunAndRead({"/usr/bin/md5sum", (app / "playdock").string()}).substr(0, 32);
  for (char& ch : expected) {
    // std::toupper is undefined for negative values, which a plain char can have, hence the cast
    // to unsigned char first.
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  EXPECT_EQ(manifest["playdock"]["md5"], expected);
  EXPECT_EQ(manifest["help"]["ext"], ".chm");

  // The key is asked for without naming the app folder, so the signing key must not depend on
  // which folder is offered.
  const std::string public_key =
      RunAndRead({testing::BuiltProgram("playdock-demo-site").string(), "--print-key"});
  // An Ed25519 public key is 32 bytes, so 64 hex digits and a line end make 65 characters. The
  // line end is cut off before use.
  ASSERT_EQ(public_key.size(), 65u);
  const auto signature = HttpGet(site.Base() + "/explorer/upgrade/upgrade.html.sig").body;
  // A signature is 64 bytes, written as 128 hex digits with nothing after them.
  EXPECT_EQ(signature.size(), 128u);
  // The signature covers the body exactly as it was sent, so the raw text is checked and not the
  // parsed JSON. A single added space must make the check fail.
  EXPECT_TRUE(VerifyEd25519(public_key.substr(0, 64), signature, manifest_response.body));
  EXPECT_FALSE(VerifyEd25519(public_key.substr(0, 64), signature, manifest_response.body + " "));

  const auto package = HttpGet(site.Base() + "/explorer/upgrade/playdock.zip");
  ASSERT_EQ(package.status, 200);
  ASSERT_GT(package.body.size(), 4u);
  // Read as unsigned, since a negative char would spread its sign into the higher bytes of the
  // length.
  const auto* bytes = reinterpret_cast<const unsigned char*>(package.body.data());
  // The package starts with the unpacked size, lowest byte first. For 300003 the bytes are E3 93
  // 04 00: 227 + 147 * 256 + 4 * 65536. The top byte is widened before its shift so that it cannot
  // reach the sign bit of an int.
  const std::uint32_t length =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  // Checked before the buffer is made, as a wrong length would otherwise decide how much memory is
  // taken.
  ASSERT_EQ(length, 300003u);
  std::string unpacked(length, '\0');
  // uncompress reads the room in the buffer from this variable and writes the size it produced
  // back into it.
  uLongf unpacked_size = length;
  // Despite the ending in the path, a bare zlib stream follows the four length bytes, so no
  // archive has to be opened. A stream that unpacks to more than the buffer holds gives an error
  // instead of Z_OK.
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpacked_size, bytes + 4,
                       package.body.size() - 4),
            Z_OK);
  EXPECT_EQ(unpacked, testing::ReadFile(app / "playdock"));

  // The catalogue document names the games of the delivered database, at this server's address.
  const auto document =
      nlohmann::json::parse(HttpGet(site.Base() + "/explorer/upgrade/upgradedata.html").body);
  store::Database db;
  testing::TempDir data;
  db.Open(testing::MakeDeliveredDatabase(data.Path()));
  // The ids of games and addresses go into one set, here and for the served side, so the
  // comparison ignores order and fails on a missing id as well as on an extra one.
  std::set<std::string> delivered;
  for (const auto category : {store::kCategoryWebGame, store::kCategoryCommunity}) {
    for (const auto& game : store::SelectGamesOfCategory(db, category)) {
      delivered.insert(game.id);
      for (const auto& address : store::SelectAddressesOfGame(db, game.id)) {
        delivered.insert(address.id);
      }
    }
  }
  std::set<std::string> served;
  for (const auto& [member, game] : document.items()) {
    if (!game.is_object()) {
      continue;
    }
    served.insert(game["ID"].get<std::string>());
    // A game is nested like the document itself: its plain members are its own columns and its
    // object members are its addresses.
    for (const auto& [key, address] : game.items()) {
      if (address.is_object()) {
        served.insert(address["ID"].get<std::string>());
        EXPECT_EQ(address["GAMEID"], game["ID"]);
        EXPECT_EQ(address["URLVALUE"].get<std::string>().rfind(site.Base() + "/games/", 0), 0u);
      }
    }
  }
  EXPECT_EQ(served, delivered);
  // Comes last because the site answers no requests after it.
  EXPECT_EQ(site.Terminate(), 0) << "the site stops cleanly on SIGTERM";
}

// The updater that trusts the demo site replaces program files, so its key is no published one: each
// program folder makes its own at the first use, keeps it readable by its user only, and signs with it
// from then on, whichever process asks first.
TEST(DemoSiteCommandLine, EachProgramFolderSignsWithAKeyOfItsOwnMadeOnce) {
  // The public half of the well-known test key the demo site once signed with.
  const std::string published = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
  std::vector<std::string> keys;
  std::vector<testing::TempDir> folders(2);
  for (auto& folder : folders) {
    // The key belongs to the folder the program stands in, so the program is copied into each one
    // instead of being run from the build folder.
    const auto program = folder.Path() / "playdock-demo-site";
    std::filesystem::copy_file(testing::BuiltProgram("playdock-demo-site"), program);
    // Several at once at the first use: one key comes out of it.
    std::vector<platform::ChildProcess> racing;
    // Spawning and waiting are separate loops so that the four processes overlap. Waiting inside
    // this loop would run them one by one, with no race for the missing key.
    for (int i = 0; i < 4; ++i) {
      racing.push_back(platform::ChildProcess::Spawn({.argv = {program.string(), "--print-key"}}));
    }
    for (auto& child : racing) {
      EXPECT_EQ(child.Wait(), 0);
    }
    // By now the key exists, so this run and the next must both read it and print the same text.
    const std::string first = RunAndRead({program.string(), "--print-key"});
    EXPECT_EQ(RunAndRead({program.string(), "--print-key"}), first);
    keys.push_back(first.substr(0, 64));
    const auto file = folder.Path() / demo::kDemoSigningKeyFile;
    ASSERT_TRUE(std::filesystem::exists(file));
    // The mask keeps only the read, write and execute bits; what remains must be exactly 0600.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Two entries are expected, the program and the key file. A temporary file left by a process
    // that lost the race would make it three.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      ++entries;
    }
    EXPECT_EQ(entries, 2u) << "nothing is left of the race but the program and its key";
  }
  // A key built into the program would be the same in both folders and fail here.
  EXPECT_NE(keys[0], keys[1]);
  for (const auto& key : keys) {
    EXPECT_NE(key, published);
  }
  // The program in the build folder is checked as well, since its key is the one the update test
  // verifies with.
  EXPECT_NE(RunAndRead({testing::BuiltProgram("playdock-demo-site").string(), "--print-key"}).substr(0, 64),
            published);
}

TEST(DemoSiteCommandLine, RefusesBadArguments) {
  // The cases are a missing value, a port above the limit of 65535, a number with a letter after
  // it and an unknown option. "12x" catches a parser that stops at the first bad character and
  // would take it as 12.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--port"}, {"--port", "70000"}, {"--port", "12x"}, {"--bogus"}}) {
    std::vector<std::string> argv = {testing::BuiltProgram("playdock-demo-site").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto child = platform::ChildProcess::Spawn({.argv = argv});
    // Waiting for the exit also shows that no server was started, as one would keep running.
    EXPECT_EQ(child.Wait(), 2) << arguments.back();
  }
}

}  // namespace
}  // namespace playdock
