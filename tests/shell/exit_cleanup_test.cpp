// What exit deletes on real folders: the anonymous profiles under both profile folders, the picture
// folders, and never an account's profile, whatever its name.
#include "shell/window/scratch_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "tests/support/temp_dir.h"

namespace playdock::shell {
namespace {

namespace fs = std::filesystem;

void MakeFile(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(ExitCleanup, AnonymousProfilesAndPicturesGoAccountProfilesStay) {
  testing::TempDir dir;
  const fs::path program = dir.Path() / "app";
  const fs::path root = dir.Path() / "profiles";
  for (const char* name : {"AppTemp123", "AppTempFlashGame", "apptemp1", "张三", "myAppTemp", "xAppTempx"}) {
    MakeFile(program / "VelkorCache" / name / "cookies.sqlite");
    MakeFile(root / "VelkorCache" / name / "cookies.sqlite");
  }
  MakeFile(program / "WebImage" / "12345");
  MakeFile(program / "Temp" / "12345");
  MakeFile(program / "temp" / "20261217.bmp");  // another folder: the names differ in case here
  // An account may be named so that its folder name contains the anonymous marker.
  const std::set<std::string> accounts{"VelkorCache\\张三", "VelkorCache\\myAppTemp"};
  std::vector<std::string> asked;
  DeleteScratchData(program, root, [&](const std::string& folder) {
    asked.push_back(folder);
    return accounts.count(folder) > 0;
  });

  for (const fs::path& base : {program, root}) {
    SCOPED_TRACE(base.string());
    EXPECT_FALSE(fs::exists(base / "VelkorCache" / "AppTemp123"));
    EXPECT_FALSE(fs::exists(base / "VelkorCache" / "AppTempFlashGame"));
    EXPECT_FALSE(fs::exists(base / "VelkorCache" / "xAppTempx"));
    EXPECT_TRUE(
        fs::exists(base / "VelkorCache" / "apptemp1" / "cookies.sqlite"));  // the test is case-sensitive
    EXPECT_TRUE(fs::exists(base / "VelkorCache" / "张三" / "cookies.sqlite"));
    EXPECT_TRUE(fs::exists(base / "VelkorCache" / "myAppTemp" / "cookies.sqlite"));
  }
  EXPECT_FALSE(fs::exists(program / "WebImage"));
  EXPECT_FALSE(fs::exists(program / "Temp"));
  EXPECT_TRUE(fs::exists(program / "temp" / "20261217.bmp"));
  // Only names with the marker are looked up, as they are stored.
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()),
            (std::set<std::string>{"VelkorCache\\AppTemp123", "VelkorCache\\AppTempFlashGame",
                                   "VelkorCache\\myAppTemp", "VelkorCache\\xAppTempx"}));
}

TEST(ExitCleanup, MissingFoldersAreNoError) {
  testing::TempDir dir;
  EXPECT_NO_THROW(DeleteScratchData(dir.Path() / "nothing", dir.Path() / "none",
                                    [](const std::string&) { return false; }));
  EXPECT_FALSE(fs::exists(dir.Path() / "nothing"));
}

TEST(ExitCleanup, ALinkNamedLikeAnAnonymousProfileGoesWithoutWhatItPointsTo) {
  testing::TempDir dir;
  const fs::path program = dir.Path() / "app";
  MakeFile(dir.Path() / "precious" / "keep.txt");
  fs::create_directories(program / "VelkorCache");
  fs::create_directory_symlink(dir.Path() / "precious", program / "VelkorCache" / "AppTemp9");
  DeleteScratchData(program, dir.Path() / "none", [](const std::string&) { return false; });
  EXPECT_FALSE(fs::exists(fs::symlink_status(program / "VelkorCache" / "AppTemp9")));
  EXPECT_TRUE(fs::exists(dir.Path() / "precious" / "keep.txt"));
}

}  // namespace
}  // namespace playdock::shell
