/*
 * Checks how stored folder texts, the running program's location and the XDG variables become
 * paths, and how LayoutOf chooses between the program folder and the user's folders. The last two
 * tests steer the code through environment variables, which the whole process shares, and clear
 * the XDG ones at the end. Their later expectations hold only if the folders are worked out anew
 * after a variable changes.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "platform/data_layout.h"
#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

TEST(Paths, StoredFolderTextsBecomeNativePaths) {
  // Only the separator changes: a trailing one is kept, and the UTF-8 bytes of a name pass through
  // as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"Temp\\", "Temp/"},
      {"VelkorCache\\张三", "VelkorCache/张三"},
      {"VelkorCache\\AppTemp12345", "VelkorCache/AppTemp12345"},
      {"plain", "plain"},
  };
  for (const auto& [stored, native] : cases) {
    EXPECT_EQ(ToNativePath(stored).string(), native) << stored;
  }
}

TEST(Paths, ProgramFolderIsTheRunningExecutablesFolderWithASeparator) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder, ExecutablePath().parent_path().string() + "/");
}

// The user's folders follow the XDG settings, and fall back below the home folder.
TEST(Paths, TheUsersFoldersFollowTheXdgSettings) {
  testing::TempDir home;
  // Copied into a string at once, because the setenv below may invalidate the pointer that getenv
  // returned.
  const std::string real_home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", home.Path().c_str(), 1);
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
    unsetenv(variable);
  }
  EXPECT_EQ(DataFolder(), home.Path() / ".local/share/playdock");
  EXPECT_EQ(CacheFolder(), home.Path() / ".cache/playdock");
  // An absolute value is used with playdock appended, so c gives c/playdock. A relative one counts
  // as unset, and DataFolder gives the same default as before.
  setenv("XDG_CACHE_HOME", (home.Path() / "c").c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(CacheFolder(), home.Path() / "c/playdock");
  EXPECT_EQ(DataFolder(), home.Path() / ".local/share/playdock");
  unsetenv("XDG_CACHE_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", real_home.c_str(), 1);
}

// A program folder the user can write keeps everything as it was; one a package marked (or that cannot be
// written) sends the database to the user's data folder and the scratch pictures to the user's cache.
TEST(Paths, TheDataLayoutFollowsWhetherTheProgramFolderIsTheUsersOrAPackages) {
  testing::TempDir program;
  testing::TempDir user;
  setenv("XDG_DATA_HOME", (user.Path() / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (user.Path() / "cache").c_str(), 1);
  const DataLayout portable = LayoutOf(program.Path());
  EXPECT_TRUE(portable.portable);
  EXPECT_EQ(portable.data_folder, std::filesystem::path()) << "the database in the current folder, as always";
  EXPECT_EQ(portable.scratch_folder, program.Path());

  // The folder is the one just found portable and is still writable, so the marker alone must turn
  // the answer.
  std::ofstream(program.Path() / kPackagedMarker).put('\n');
  const DataLayout installed = LayoutOf(program.Path());
  EXPECT_FALSE(installed.portable) << "a package's folder, even for a user who could write it";
  EXPECT_EQ(installed.data_folder, user.Path() / "data/playdock");
  EXPECT_EQ(installed.scratch_folder, user.Path() / "cache/playdock");

  if (geteuid() != 0) {  // root may write anywhere
    testing::TempDir locked;
    // Without the write bit but still readable, and with no marker inside, the folder can fail to
    // be portable only because it cannot be written.
    std::filesystem::permissions(locked.Path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(LayoutOf(locked.Path()).portable);
    std::filesystem::permissions(locked.Path(), std::filesystem::perms::owner_all);
  }
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace playdock::platform
