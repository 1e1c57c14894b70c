/*
 * Drives UpdateRun against a recording HTTP server, a temporary program folder and a database made
 * from the delivered scripts, then checks the statuses shown, the prompts raised, the packages
 * requested and the bytes left on disk. A test publishes a signed manifest, with packages and a
 * catalogue where it needs them, and then calls Run, which hands UpdateRun callbacks that record
 * names and paths instead of ending processes or opening files. Folder, database, server log and
 * prompts carry over between the runs of one test, so loops replace the view and compare counts
 * with earlier ones. The second fixture leaves the server out and feeds documents straight to
 * SyncCatalogue.
 */
#include "updater/update_run.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "demo/signer.h"
#include "demo/update_service.h"
#include "platform/prompts.h"
#include "store/catalogue_queries.h"
#include "tests/support/program.h"
#include "tests/support/recording_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"
#include "updater/catalogue_sync.h"
#include "updater/md5_hash.h"

namespace playdock::updater {
namespace {

using testing::TempDir;

// Both buttons start enabled, so a disabled button seen later was switched off by the run and not
// by a default. Assigning a fresh RecordingView clears the statuses of an earlier run, which keeps
// statuses.back() from answering for the wrong one.
class RecordingView : public UpliftView {
 public:
  void Status(const std::string& text) override { statuses.push_back(text); }
  void ProgressBegin(std::int64_t expected) override { progress_total = expected; }
  void ProgressWork(std::int64_t received) override { progress_done = received; }
  void EnableUpgrade(bool enabled) override { upgrade_enabled = enabled; }
  void EnableCancel(bool enabled) override { cancel_enabled = enabled; }
  void CloseNow() override { closed = true; }

  std::vector<std::string> statuses;
  std::int64_t progress_total = 0;
  std::int64_t progress_done = 0;
  bool upgrade_enabled = true;
  bool cancel_enabled = true;
  bool closed = false;
};

// Goes through a temporary file because MD5FileText hashes a path, not a string. Manifests built
// with it therefore carry digests in the form MD5FileText itself writes.
std::string Md5Of(const std::string& content) {
  TempDir dir;
  testing::WriteFile(dir / "f", content);
  std::string text;
  MD5FileText(dir / "f", 2, text);
  return text;
}

class UpdateRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetPrompter gets the address of a fixture member, so TearDown has to clear it again before
    // the fixture is destroyed, or the pointer would dangle into the next test.
    platform::SetPrompter(&prompter_);
    db_.Open(testing::MakeDeliveredDatabase(data_.Path()));
    // The baseline of the file checks: a manifest entry with Md5Of("old game") matches what is
    // installed, and another digest makes the file one to fetch.
    testing::WriteFile(folder_ / "game.dat", "old game");
  }
  void TearDown() override { platform::SetPrompter(nullptr); }

  // A manifest signed with the demo key, served with its signature.
  void Publish(const nlohmann::ordered_json& manifest, bool sign_correctly = true) {
    const std::string text = manifest.dump();
    server_.Serve("/explorer/upgrade/upgrade.html", text);
    // The bad signature is a genuine one by the same key, made over the text plus one space. It is
    // well formed, so only a check against the served bytes can turn it down.
    server_.Serve("/explorer/upgrade/upgrade.html.sig", signer_.SignHex(sign_correctly ? text : text + " "));
  }
  // The catalogue document, signed (or with a signature of other bytes), in the given character set.
  void PublishCatalogue(const std::string& utf8_text, bool sign_correctly = true,
                        const char* charset = "utf-8") {
    gsize size = 0;
    // g_convert allocates the result and writes its length in bytes to size; the length is passed
    // on so that the copy does not depend on a terminator. The buffer has to be released with
    // g_free, after the copy is made.
    gchar* converted = g_convert(utf8_text.data(), static_cast<gssize>(utf8_text.size()), charset, "UTF-8",
                                 nullptr, &size, nullptr);
    const std::string bytes(converted, size);
    g_free(converted);
    server_.Serve("/explorer/upgrade/upgradedata.html", bytes, 200,
                  std::string("text/html; charset=") + charset);
    // Signed after the conversion, over the bytes as they are served: for GBK these differ from
    // the UTF-8 text the test wrote.
    server_.Serve("/explorer/upgrade/upgradedata.html.sig",
                  signer_.SignHex(sign_correctly ? bytes : bytes + " "));
  }
  // The name includes the extension: "game.dat" is served as game.dat.zip.
  void PublishFile(const std::string& name, const std::string& content) {
    server_.Serve("/explorer/upgrade/" + name + ".zip", demo::UpdateService::MakePackage(content));
  }

  // Each call builds a new environment around the same folder, database and server, so a second
  // Run in a test sees what the first one left behind. An empty base selects the recording server;
  // another value replaces it.
  void Run(const std::string& version = "1.0.0.0", std::string base = {}, bool packaged = false) {
    UpliftEnvironment environment;
    environment.packaged = packaged;
    environment.folder = folder_.Path();
    environment.base = base.empty() ? server_.Url("") : base;
    environment.public_key_hex = signer_.PublicKeyHex();
    environment.db = &db_;
    environment.end_processes = [this](std::string_view name) {
      ended_.emplace_back(name);
      return 0;
    };
    environment.open_file = [this](const std::filesystem::path& file) { opened_.push_back(file); };
    environment.get = [this](const std::string& url, unsigned timeout, const FetchProgress& progress) {
      // Samples the buttons when the catalogue itself is requested, then fetches for real. The
      // signature's address ends in ".sig" and does not match, so it cannot overwrite the sample.
      if (url.ends_with("upgradedata.html")) {
        buttons_during_sync_ = {view_.upgrade_enabled, view_.cancel_enabled};
      }
      return HttpGet(url, timeout, progress);
    };
    UpdateRun(view_, environment).Run(version);
  }

  // Counts since the fixture was made, not since the last Run, so a zero at the end of a test
  // covers all of its runs.
  std::size_t PackageRequests() const {
    return static_cast<std::size_t>(std::count_if(server_.Requests().begin(), server_.Requests().end(),
                                                  [](const auto& r) { return r.path.ends_with(".zip"); }));
  }

  platform::ScriptedPrompter prompter_;
  testing::RecordingServer server_;
  demo::Ed25519Signer signer_{demo::DemoSigningSeed()};
  TempDir data_;
  TempDir folder_;
  store::Database db_;
  RecordingView view_;
  std::vector<std::string> ended_;
  std::vector<std::filesystem::path> opened_;
  std::pair<bool, bool> buttons_during_sync_{true, true};  // (升级, 关闭) as the sync began
};

// The version text and the only digest both match, so there is nothing to fetch and the run closes
// the view through CloseNow.
TEST_F(UpdateRunTest, UpToDateClosesByItself) {
  Publish({{"mainver", "1.0.0.0"}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("old game")}}}});
  Run();
  EXPECT_EQ(view_.statuses.back(), "您现在已经是最新版本了！");
  EXPECT_TRUE(view_.closed);
  EXPECT_TRUE(prompter_.Requests().empty());
  EXPECT_TRUE(ended_.empty());
  EXPECT_EQ(PackageRequests(), 0u);
}

TEST_F(UpdateRunTest, ASameVersionWithOneChangedFileReplacesOnlyThatFile) {
  // Only game.dat differs: readme.txt is written below with the very content its digest was made
  // from. No package is published for it either, so an attempt to fetch it could not succeed.
  Publish({{"mainver", "1.0.0.0"},
           {"game", {{"ext", ".dat"}, {"md5", Md5Of("new game")}, {"run", true}}},
           {"readme", {{"ext", ".txt"}, {"md5", Md5Of("same")}}}});
  testing::WriteFile(folder_ / "readme.txt", "same");
  PublishFile("game.dat", "new game");
  Run();
  EXPECT_TRUE(prompter_.Requests().empty()) << "no new version, no message";
  EXPECT_EQ(ended_, (std::vector<std::string>{"game.dat"}));
  EXPECT_EQ(testing::ReadFile(folder_ / "game.dat"), "new game");
  EXPECT_EQ(view_.statuses.back(), "更新下载完成，请重新运行Velkor游戏盒！");
  EXPECT_FALSE(view_.closed);
  EXPECT_TRUE(view_.cancel_enabled);
  // Of the two entries only "game" carries "run", and it is the only file opened after the update.
  EXPECT_EQ(opened_, (std::vector<std::filesystem::path>{folder_ / "game.dat"}));
  EXPECT_GT(view_.progress_done, 0);
  const std::vector<std::string> expected = {"获取升级信息...",
                                             "检查是否存在更新...",
                                             "准备下载文件：game.dat",
                                             "正在下载文件：game.dat",
                                             "释放文件：game.dat",
                                             "校验文件：game.dat",
                                             "更新下载完成，请重新运行Velkor游戏盒！"};
  // Comparing the whole list pins the order of the steps: download, release, then a check of the
  // installed file. The unchanged readme.txt leaves no line in it.
  EXPECT_EQ(view_.statuses, expected);
}

// The digest matches, so the differing version alone causes the message and the ending of
// "playdock". The run still finishes with the update-complete status, not the up-to-date one.
TEST_F(UpdateRunTest, ANewVersionWithEveryFileCurrentAsksEndsTheProgramAndDownloadsNothing) {
  Publish({{"mainver", "1.1.0.0"}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("old game")}}}});
  Run("1.0.0.0");
  // Has to be an ASSERT: with an empty list, the indexing on the next lines would be out of range.
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text,
            "发现新版本的程序，点击“确定”开始升级！\r\nVelkor游戏盒将关闭，请先结束游戏！");
  EXPECT_EQ(prompter_.Requests()[0].caption, "提示");
  EXPECT_EQ(ended_, (std::vector<std::string>{"playdock"}));
  EXPECT_EQ(PackageRequests(), 0u);
  EXPECT_EQ(view_.statuses.back(), "更新下载完成，请重新运行Velkor游戏盒！");
}

// A package's program folder belongs to the package manager: the updater still syncs the catalogue, and
// says that a newer version is there instead of fetching it.
TEST_F(UpdateRunTest, APackagedProgramHearsOfANewVersionAndNothingOfItIsFetchedOrEnded) {
  // Version and digest both differ and the package is really served, so the zero package requests
  // below mean that the run did not try, not that it failed to find the file.
  Publish({{"mainver", "1.1.0.0"}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("new game")}, {"run", true}}}});
  PublishFile("game.dat", "new game");
  Run("1.0.0.0", {}, true);
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  EXPECT_EQ(prompter_.Requests()[0].text, "发现新版本，请通过软件包管理器升级。");
  EXPECT_EQ(view_.statuses.back(), "发现新版本，请通过软件包管理器升级。");
  EXPECT_FALSE(view_.closed);
  EXPECT_TRUE(ended_.empty()) << "the running program is not ended";
  EXPECT_EQ(PackageRequests(), 0u);
  EXPECT_EQ(testing::ReadFile(folder_ / "game.dat"), "old game");
  EXPECT_TRUE(std::ranges::any_of(server_.Requests(), [](const auto& r) {
    return r.path == "/explorer/upgrade/upgradedata.html";
  })) << "the catalogue is still synced";

  // The same version: current, closed by itself, whatever its files say.
  Run("1.1.0.0", {}, true);
  // The count is still the 1 from the first run. game.dat still holds "old game" against the
  // digest of "new game", which shows that file digests do not matter to a packaged program.
  EXPECT_EQ(prompter_.Requests().size(), 1u) << "nothing more said";
  EXPECT_EQ(view_.statuses.back(), "您现在已经是最新版本了！");
  EXPECT_TRUE(view_.closed);
  EXPECT_EQ(PackageRequests(), 0u);
}

TEST_F(UpdateRunTest, AnUnreachableOrUnsignedManifestChangesNothing) {
  Publish({{"mainver", "1.1.0.0"}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("evil")}}}},
          /*sign_correctly=*/false);
  PublishFile("game.dat", "evil");
  // The first base is a local port where no server is expected to answer. The empty one makes Run
  // use the recording server, whose manifest carries the wrong signature. Both must end in the
  // same status with both buttons enabled for another try.
  for (const std::string& base : {std::string("http://127.0.0.1:9"), std::string()}) {
    view_ = RecordingView();
    Run("1.0.0.0", base);
    EXPECT_EQ(view_.statuses.back(), "获取升级信息失败...请点击“升级”按钮重试") << base;
    EXPECT_TRUE(view_.upgrade_enabled);
    EXPECT_TRUE(view_.cancel_enabled);
  }
  EXPECT_TRUE(prompter_.Requests().empty());
  EXPECT_TRUE(ended_.empty());
  EXPECT_EQ(PackageRequests(), 0u);
  EXPECT_EQ(testing::ReadFile(folder_ / "game.dat"), "old game");
}

// Each case has to fail before the old program is ended, which is why ended_ is still empty after
// all six. The installed game.dat is read again after each case, so a failure names the case that
// touched it.
TEST_F(UpdateRunTest, BadDownloadsAndHostileNamesFailWithoutTouchingAnything) {
  struct Case {
    const char* what;
    std::string member;
    nlohmann::ordered_json entry;
    std::string package;  // served for member + ".zip"
    std::string failed_name;
  };
  const std::string good = demo::UpdateService::MakePackage("new game");
  // The first three cases fail on content: bytes that are no package, a sound package whose
  // content has another digest, and an entry with no digest at all, which counts as a failure and
  // not as nothing to check. The last three carry a matching digest, so only their names can be
  // the reason for refusing them.
  const Case cases[] = {
      {"bad package", "game", {{"ext", ".dat"}, {"md5", Md5Of("new game")}}, "garbage", "game.dat"},
      {"wrong digest", "game", {{"ext", ".dat"}, {"md5", Md5Of("other")}}, good, "game.dat"},
      {"no md5", "game", {{"ext", ".dat"}}, good, "game.dat"},
      {"parent folder", "..", {{"ext", "/x"}, {"md5", Md5Of("new game")}}, good, "../x"},
      {"absolute", "/tmp/x", {{"md5", Md5Of("new game")}}, good, "/tmp/x"},
      {"sub folder", "a/b", {{"md5", Md5Of("new game")}}, good, "a/b"},
  };
  for (const auto& c : cases) {
    view_ = RecordingView();
    Publish({{"mainver", "1.0.0.0"}, {c.member, c.entry}});
    // The name is the member followed by "ext": ".." and "/x" give "../x". The hostile names get a
    // sound package too, so a plain "not found" is not what the case relies on.
    server_.Serve("/explorer/upgrade/" + c.failed_name + ".zip", c.package);
    Run();
    EXPECT_EQ(view_.statuses.back(), "下载文件失败：" + c.failed_name + "...请点击“升级”按钮重试") << c.what;
    EXPECT_TRUE(view_.upgrade_enabled) << c.what;
    EXPECT_EQ(testing::ReadFile(folder_ / "game.dat"), "old game") << c.what;
  }
  EXPECT_TRUE(ended_.empty());
  // Where the names would have led: "../x" to a file beside the program folder, "a/b" to a new
  // folder inside it.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "x"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "a"));
}

TEST_F(UpdateRunTest, AFileThatCannotBeReleasedOrDoesNotVerifyStopsTheRunWithItsStatus) {
  // Release: the installed "file" is a folder, which the new file cannot replace.
  std::filesystem::create_directory(folder_ / "tool");
  // The digest fits the package, so the download passes its check and the run gets as far as
  // replacing the folder.
  Publish({{"mainver", "1.0.0.0"}, {"tool", {{"ext", ""}, {"md5", Md5Of("new tool")}}}});
  PublishFile("tool", "new tool");
  Run();
  EXPECT_EQ(view_.statuses.back(), "文件释放失败：tool...请点击“升级”按钮重试");
  EXPECT_TRUE(view_.upgrade_enabled);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "tool"));

  // Verify: the package on disk changes between the check and the release (here while the old program
  // is being ended), so what is installed is not what was checked.
  view_ = RecordingView();
  Publish({{"mainver", "1.0.0.0"}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("new game")}}}});
  PublishFile("game.dat", "new game");
  // Built by hand because the callback in Run only records, while this one has to change the disk
  // in the middle of the run.
  UpliftEnvironment environment;
  environment.folder = folder_.Path();
  environment.base = server_.Url("");
  environment.public_key_hex = signer_.PublicKeyHex();
  environment.db = &db_;
  environment.end_processes = [this](std::string_view) {
    // Overwrites the downloaded package under Temp after its digest was accepted. What gets
    // installed is then "swapped", whose digest is not that of "new game", so only the second
    // check, on the installed file, can notice.
    testing::WriteFile(folder_ / "Temp" / "game.dat.zip", demo::UpdateService::MakePackage("swapped"));
    return 0;
  };
  UpdateRun(view_, environment).Run("1.0.0.0");
  EXPECT_EQ(view_.statuses.back(), "文件校验失败：game.dat...请点击“升级”按钮重试");
  EXPECT_TRUE(view_.upgrade_enabled);
}

TEST_F(UpdateRunTest, AManifestThatIsNotAnObjectIsReportedAsAnError) {
  for (const std::string& text : {std::string("[1, 2]"), std::string("not json"), std::string("\"text\"")}) {
    // Served directly because Publish can only send well-formed JSON. The signatures are correct,
    // so each text passes that check and fails on its content: an array, something unparsable, and
    // a bare string.
    server_.Serve("/explorer/upgrade/upgrade.html", text);
    server_.Serve("/explorer/upgrade/upgrade.html.sig", signer_.SignHex(text));
    const std::size_t before = prompter_.Requests().size();
    Run();
    ASSERT_EQ(prompter_.Requests().size(), before + 1) << text;
    EXPECT_EQ(prompter_.Requests().back().caption, "客户端升级");
    EXPECT_EQ(prompter_.Requests().back().icon, platform::MessageIcon::kError);
  }
  EXPECT_EQ(PackageRequests(), 0u);
}

TEST_F(UpdateRunTest, AnUpdatedProgramKeepsItsModeAndStillRuns) {
  // The installed program is a copy of one tool; the update brings another one's bytes.
  std::filesystem::copy_file("/bin/true", folder_ / "tool");
  // Sets a mode of its own instead of relying on the one copied from /bin/true, so the check after
  // the update has a known value to find.
  std::filesystem::permissions(folder_ / "tool", std::filesystem::perms(0750),
                               std::filesystem::perm_options::replace);
  const std::string echo = testing::ReadFile("/bin/echo");
  Publish({{"mainver", "1.0.0.0"}, {"tool", {{"ext", ""}, {"md5", Md5Of(echo)}}}});
  PublishFile("tool", echo);
  Run();
  ASSERT_EQ(view_.statuses.back(), "更新下载完成，请重新运行Velkor游戏盒！");
  EXPECT_EQ(std::filesystem::status(folder_ / "tool").permissions(), std::filesystem::perms(0750));
  const auto ran = testing::RunAndCapture({(folder_ / "tool").string(), "still", "runs"});
  EXPECT_EQ(ran.exit_code, 0);
  // The installed copy of true would print nothing, so this output shows that the new bytes are in
  // place. That they start at all needs the execute permission to have survived the replacement.
  EXPECT_EQ(ran.output, "still runs\n");
}

TEST_F(UpdateRunTest, VersionsCompareAsTheirFourNumbersAndAnOlderManifestIsRefused) {
  struct Case {
    nlohmann::ordered_json mainver;
    std::string installed;
    std::string last_status;
    bool asks;  // the new-version message
  };
  const std::string current = "您现在已经是最新版本了！";
  const std::string refused = "获取升级信息失败...请点击“升级”按钮重试";
  const std::string updated = "更新下载完成，请重新运行Velkor游戏盒！";
  const Case cases[] = {
      {2, "2", current, false},                 // a number reads as its text
      {"1.0.0.9", "1.0.0.10", refused, false},  // compared as numbers, not as text
      {"0.9.9.9", "1.0.0.0", refused, false},   // a replayed older manifest
      {"1.0.0.10", "1.0.0.9", updated, true},
      {"1.0", "1.0.0.0", updated, true},  // the same numbers in another text still counts as new
  };
  for (const auto& c : cases) {
    view_ = RecordingView();
    const std::size_t before = prompter_.Requests().size();
    // The digest matches the installed file in each case, so the version alone decides the result
    // and no package is requested even where the run ends as updated.
    Publish({{"mainver", c.mainver}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("old game")}}}});
    Run(c.installed);
    EXPECT_EQ(view_.statuses.back(), c.last_status) << c.mainver.dump() << " against " << c.installed;
    EXPECT_EQ(prompter_.Requests().size() - before, c.asks ? 1u : 0u) << c.mainver.dump();
  }
  EXPECT_EQ(PackageRequests(), 0u);
}

TEST_F(UpdateRunTest, TheCatalogueIsAppliedOnlyWhenSignedAndInItsDeclaredCharacterSet) {
  const std::string game = "{2329D334-BF9D-495A-84EA-194732B8C411}";
  // Reads the name through the category listing, so it also depends on the row staying a web game;
  // the documents below keep GAMETYPE 1 for that reason. An empty result means the game is not
  // listed.
  auto name_of_game = [&] {
    for (const auto& g : store::SelectGamesOfCategory(db_, store::kCategoryWebGame)) {
      if (g.id == game) {
        return g.name;
      }
    }
    return std::string();
  };
  const std::string before = name_of_game();
  auto document = [&](const std::string& name) {
    return R"({"a": {"ID": ")" + game + R"(", "GAMENAME": ")" + name + R"(", "GAMETYPE": 1}})";
  };
  // No file entries: the manifest only has to be accepted, so that the catalogue is what the test
  // turns on.
  Publish({{"mainver", "1.0.0.0"}});
  PublishCatalogue(document("篡改的游戏"), /*sign_correctly=*/false);
  Run();
  EXPECT_EQ(name_of_game(), before) << "a tampered document changes no row";
  EXPECT_EQ(buttons_during_sync_, std::make_pair(false, false)) << "both buttons are off during the sync";

  // The name is stored as UTF-8 although it travelled as GBK, so the text has to be converted
  // after the signature was checked over the GBK bytes.
  PublishCatalogue(document("龙之国度"), /*sign_correctly=*/true, "GBK");
  Run();
  EXPECT_EQ(name_of_game(), "龙之国度");

  Publish({{"mainver", "1.0.0.0"}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("old game")}}}});
  // Written out by hand to include a key and a value outside ASCII. Without them the GBK and UTF-8
  // bytes would be the same and the conversion would go untested.
  const std::string manifest = R"({"mainver": "1.0.0.0", "说明": "版本", "game": {"ext": ".dat", "md5": ")" +
                               Md5Of("old game") + R"("}})";
  gsize size = 0;
  gchar* gbk = g_convert(manifest.data(), static_cast<gssize>(manifest.size()), "GBK", "UTF-8", nullptr,
                         &size, nullptr);
  const std::string bytes(gbk, size);
  g_free(gbk);
  server_.Serve("/explorer/upgrade/upgrade.html", bytes, 200, "text/html; charset=GBK");
  server_.Serve("/explorer/upgrade/upgrade.html.sig", signer_.SignHex(bytes));
  view_ = RecordingView();
  Run();
  EXPECT_EQ(view_.statuses.back(), "您现在已经是最新版本了！") << "a GBK manifest reads as its text";
}

TEST_F(UpdateRunTest, SignedDocumentsOlderThanTheLastAppliedOnesChangeNothing) {
  const std::string address = "{9A0F1B57-3C1E-4E1B-9E55-7C3A5C1D2E01}";
  // Game and address keep the same ids in each document, so an applied document overwrites the one
  // row that address_value reads, and the URL tells which document came last.
  auto catalogue = [&](int serial, const std::string& where) {
    return R"({"serial": )" + std::to_string(serial) +
           R"(, "g": {"ID": "{G}", "GAMENAME": "游戏", "GAMETYPE": 1,)" + R"( "u": {"ID": ")" + address +
           R"(", "GAMEID": "{G}", "URLNAME": "一区", "URLVALUE": ")" + where + R"("}}})";
  };
  auto address_value = [&] {
    auto statement = db_.Prepare("select URLVALUE from t_gameurllist where ID=?");
    statement.Bind(1, address);
    return statement.Step() ? statement.ColumnText(0) : std::string();
  };
  // Manifest and catalogue get different serials, 7 and 5, because each kind is remembered
  // separately.
  Publish({{"mainver", "1.0.0.0"}, {"serial", 7}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("old game")}}}});
  PublishCatalogue(catalogue(5, "http://new.example/"));
  Run();
  EXPECT_EQ(address_value(), "http://new.example/");
  EXPECT_EQ(view_.statuses.back(), "您现在已经是最新版本了！");

  // The same documents again apply as before; older ones, or ones from before serials, change nothing.
  // (manifest serial, catalogue document); -1: a manifest from before serials.
  const std::pair<int, std::string> replays[] = {
      {4, catalogue(4, "http://old.example/")},
      {-1, R"({"g": {"ID": "{G}", "GAMENAME": "游戏", "u": {"ID": ")" + address +
               R"(", "GAMEID": "{G}", "URLVALUE": "http://old.example/"}}})"},
  };
  // In the first round 4 is below both 7 and 5. In the second neither document has a serial, which
  // reads as 0 and is lower still, so leaving the serial out does not get round the comparison.
  for (const auto& [manifest_serial, document] : replays) {
    nlohmann::ordered_json manifest = {{"mainver", "1.0.0.0"},
                                       {"game", {{"ext", ".dat"}, {"md5", Md5Of("evil")}}}};
    if (manifest_serial >= 0) {
      manifest["serial"] = manifest_serial;
    }
    Publish(manifest);
    // The digest and the package fit each other, so a replayed manifest that was accepted would
    // really install "evil". The unchanged game.dat and the zero package requests are therefore
    // meaningful.
    PublishFile("game.dat", "evil");
    PublishCatalogue(document);
    view_ = RecordingView();
    Run();
    EXPECT_EQ(address_value(), "http://new.example/") << document;
    EXPECT_EQ(view_.statuses.back(), "获取升级信息失败...请点击“升级”按钮重试") << manifest.dump();
    EXPECT_EQ(testing::ReadFile(folder_ / "game.dat"), "old game");
  }
  EXPECT_EQ(PackageRequests(), 0u);

  // Serial 5 meets an applied 5: SyncCatalogue stops only for a lower one, so the rows are written
  // again, while KeepAppliedSerial has nothing newer to store.
  PublishCatalogue(catalogue(5, "http://again.example/"));
  Publish({{"mainver", "1.0.0.0"}, {"serial", 7}, {"game", {{"ext", ".dat"}, {"md5", Md5Of("old game")}}}});
  view_ = RecordingView();
  Run();
  EXPECT_EQ(address_value(), "http://again.example/") << "the same serial is the same release, served again";
  EXPECT_EQ(view_.statuses.back(), "您现在已经是最新版本了！");
}

class CatalogueSyncTest : public ::testing::Test {
 protected:
  // Opened here on the temporary copy, because SyncCatalogue otherwise opens the database under
  // its default file name.
  void SetUp() override { db_.Open(testing::MakeDeliveredDatabase(dir_.Path())); }
  // Stands in for the signed download: the text goes to SyncCatalogue as it is, so these tests
  // cover parsing and row writing only.
  void Sync(const std::string& document) {
    SyncCatalogue(db_, [&] { return document; });
  }
  std::size_t Count(const char* table) {
    // A table name cannot be bound as a parameter, so it is joined into the statement; callers
    // pass fixed names.
    auto statement = db_.Prepare(std::string("select count(*) from ") + table);
    statement.Step();
    return std::stoul(statement.ColumnText(0));
  }
  TempDir dir_;
  store::Database db_;
};

TEST_F(CatalogueSyncTest, RowsReplaceTheirNamesakesAndAddressesFollowTheirOwnGameId) {
  const std::string web_game = "{2329D334-BF9D-495A-84EA-194732B8C411}";  // delivered, renamed by the user
  store::RenameGame(db_, web_game, "my own name");
  // The address sits inside game "a" but names {G2}, whose own row follows later in the document.
  // It is written before that row, so addresses do not depend on the order of the games. GAMETYPE
  // appears once as a number and once as text, and both are read as text.
  Sync(R"({
    "a": {"ID": ")" +
       web_game + R"(", "GAMENAME": "星辰战纪", "GAMEHINT": "h", "GAMETYPE": 1, "FILENAME": "f",
          "x": {"ID": "{U1}", "URLNAME": "三区", "URLHINT": "", "URLVALUE": "http://s3/", "GAMEID": "{G2}"}},
    "b": {"ID": "{G2}", "GAMENAME": "社区", "GAMETYPE": "2"},
    "note": "plain values are ignored", "n": 5})");
  const auto web = store::SelectGamesOfCategory(db_, store::kCategoryWebGame);
  const auto renamed = std::find_if(web.begin(), web.end(), [&](const auto& g) { return g.id == web_game; });
  // Stops the test here, since the next lines dereference the iterator.
  ASSERT_NE(renamed, web.end());
  EXPECT_EQ(renamed->name, "星辰战纪") << "the server's row replaces the user's edit";
  EXPECT_EQ(renamed->file_name, "f");
  const auto community = store::SelectGamesOfCategory(db_, store::kCategoryCommunity);
  EXPECT_TRUE(std::any_of(community.begin(), community.end(), [](const auto& g) { return g.id == "{G2}"; }))
      << "a category written as text shows as community";
  const auto nested = store::SelectAddressesOfGame(db_, "{G2}");
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].value, "http://s3/");
  // The two addresses are the delivered ones. A third would mean that the nested address had been
  // filed under the game around it.
  EXPECT_EQ(store::SelectAddressesOfGame(db_, web_game).size(), 2u) << "local addresses stay";
}

TEST_F(CatalogueSyncTest, NothingChangesForPlainRootsBrokenDocumentsOrAnUnreachableServer) {
  const std::size_t games = Count("t_gamelist");
  const std::size_t addresses = Count("t_gameurllist");
  // The first document is a valid object, but none of its members is one, so the loop skips them
  // all. The others are turned away before the loop, as not being an object or not parsing.
  for (const std::string& document : {std::string(R"({"a": 1, "b": "x", "c": [1, 2]})"),
                                      std::string("[1, 2]"), std::string("not json"), std::string("")}) {
    Sync(document);
  }
  // The exception is caught around the fetch itself, before anything is parsed or written.
  SyncCatalogue(db_, []() -> std::string { throw FetchError("no connection"); });
  EXPECT_EQ(Count("t_gamelist"), games);
  EXPECT_EQ(Count("t_gameurllist"), addresses);
}

}  // namespace
}  // namespace playdock::updater
