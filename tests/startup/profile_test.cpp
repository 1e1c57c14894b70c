/*
 * Checks that opening a profile points the "Cookies" and "Cache" values under kUserShellFolders at
 * the profile's folder and puts the former values back afterwards. Some tests call RedirectProfile
 * and RestoreShellFolders themselves; the others use Enter, whose ProfileScope restores when its
 * block is left. The registry file and the data home both lie in a temporary folder. The profile
 * root is shared by the whole process, so the fixture resets it around each test.
 */
#include "startup/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/temp_dir.h"

namespace playdock::startup {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    // The root outlives a test. Without this, the next test would get a path inside a temporary
    // folder that is already gone.
    ProfileRedirection::ClearProfileRoot();
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    ProfileRedirection::ClearProfileRoot();
  }
  testing::TempDir dir_;
  // Declared after dir_, because members are initialised in that order and the path is built from
  // dir_.
  platform::UserRegistry registry_{dir_ / "registry.json"};
};

TEST_F(ProfileTest, TheRootIsAPersistentFolderOfTheUserMadeOnce) {
  const std::string root = ProfileRedirection::ProfileRoot();
  EXPECT_EQ(root, (dir_ / "data" / "playdock").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(root));
  setenv("XDG_DATA_HOME", (dir_ / "elsewhere").c_str(), 1);
  EXPECT_EQ(ProfileRedirection::ProfileRoot(), root) << "kept for the whole run";
}

TEST_F(ProfileTest, RedirectsBothSettingsAndRestoresThemTypesIncluded) {
  // The two values differ in type on purpose: the redirection writes kString over both, so a
  // restore that kept only the text would turn this one into a plain string.
  const platform::RegistryValue cookies{platform::RegistryValueType::kExpandString, "%USERPROFILE%\\Cookies"};
  const platform::RegistryValue cache{platform::RegistryValueType::kString, "/home/u/.cache/x"};
  registry_.Write(kUserShellFolders, "Cookies", cookies);
  registry_.Write(kUserShellFolders, "Cache", cache);
  ProfileRedirection redirection(registry_);

  redirection.RedirectProfile("VelkorCache\\张三");
  // The backslash of the stored name becomes a folder separator on disk.
  const std::string folder = ProfileRedirection::ProfileRoot() + "VelkorCache/张三";
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"),
            (platform::RegistryValue{platform::RegistryValueType::kString, folder}));
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache")->data, folder);

  redirection.RestoreShellFolders();
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies);
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache);
  // The test never wrote under kShellFolders, so this value can only come from the redirection's
  // own calls.
  EXPECT_EQ(registry_.Read(kShellFolders, "Cookies")->data, cookies.data);
}

TEST_F(ProfileTest, ValuesThatWereMissingAreMissingAgainAfterwards) {
  ProfileRedirection redirection(registry_);
  redirection.RedirectProfile("VelkorCache\\AppTemp123");
  EXPECT_TRUE(registry_.Read(kUserShellFolders, "Cookies"));
  redirection.RestoreShellFolders();
  // A value that was absent has to be deleted again; an empty one left in its place would still
  // read as present.
  EXPECT_FALSE(registry_.Read(kUserShellFolders, "Cookies"));
  EXPECT_FALSE(registry_.Read(kUserShellFolders, "Cache"));
}

TEST_F(ProfileTest, NamesThatCouldLeaveTheProfileRootAreRefusedBeforeAnythingChanges) {
  const platform::RegistryValue cookies{platform::RegistryValueType::kExpandString, "%USERPROFILE%\\Cookies"};
  registry_.Write(kUserShellFolders, "Cookies", cookies);
  // Both separators count: "VelkorCache\a/../../b" goes down into "a", up twice, and ends at "b"
  // beside VelkorCache.
  for (const char* name :
       {"VelkorCache\\../x", "VelkorCache\\/etc", "VelkorCache\\a/../../b", "/etc", "\\VelkorCache\\x",
        "C:\\x", "VelkorCache\\..", "VelkorCache\\", "VelkorCache\\.", ""}) {
    ProfileRedirection redirection(registry_);
    EXPECT_THROW(
        {
          const ProfileScope scope = redirection.Enter(name);
          FAIL() << "the open went ahead";
        },
        ProfileNameError)
        << name;
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies) << name;
  }
  // The data home is inside this folder, so a directory made for a refused name, such as "x"
  // directly under the root, would turn up in the walk.
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
    made.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(std::find(made.begin(), made.end(), "x") == made.end());
  EXPECT_TRUE(std::find(made.begin(), made.end(), "b") == made.end());
  EXPECT_TRUE(std::find(made.begin(), made.end(), "etc") == made.end());
}

TEST_F(ProfileTest, AFailureInsideTheBlockStillRestores) {
  const platform::RegistryValue cookies{platform::RegistryValueType::kExpandString, "%USERPROFILE%\\Cookies"};
  registry_.Write(kUserShellFolders, "Cookies", cookies);
  ProfileRedirection redirection(registry_);
  // Unwinding destroys the scope before the exception is caught, so the restore has already run
  // when the value is read below.
  EXPECT_THROW(
      {
        const ProfileScope scope = redirection.Enter("VelkorCache\\A");
        throw std::runtime_error("Class not registered");
      },
      std::runtime_error);
  EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies);
}

TEST_F(ProfileTest, ARegistryThatCannotBeWrittenFailsTheOpenButNeverEndsTheProgram) {
  // The registry's folder is a plain file: every write fails, the one of the redirection and then
  // those of the restore that runs while the first error is on its way out.
  testing::WriteFile(dir_ / "not-a-folder", "");
  ProfileRedirection redirection(platform::UserRegistry(dir_ / "not-a-folder" / "registry.json"));
  bool opened = false;
  EXPECT_THROW(
      {
        const ProfileScope scope = redirection.Enter("VelkorCache\\A");
        opened = true;
      },
      std::exception);
  EXPECT_FALSE(opened);
  // Failure comes back as a result because an exception escaping a destructor during unwinding
  // would call std::terminate.
  EXPECT_FALSE(redirection.RestoreShellFolders()) << "the failed restore is reported";
}

}  // namespace
}  // namespace playdock::startup
