/*
 * Checks that stored folder texts with backslashes become native paths, and that the program
 * folder is the running executable's folder with a slash at its end.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

namespace playdock::platform {
namespace {

TEST(Paths, StoredFolderTextsBecomeNativePaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"Temp\\", "Temp/"},
      {"VelkorCache\\张三", "VelkorCache/张三"},
      {"VelkorCache\\AppTemp12345", "VelkorCache/AppTemp12345"},
      {"plain", "plain"},
  };
  // Separators alone change: a trailing one stays, as in "Temp/", and names outside ASCII pass
  // through untouched.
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

}  // namespace
}  // namespace playdock::platform
