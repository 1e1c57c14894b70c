/*
 * Builds small trees on disk and removes them through two deleting functions. Both must remove a
 * symbolic link itself and leave the folder behind it alone; they differ in that one reports by
 * its result whether it deleted something, while the other is judged by what is left on disk.
 */
#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

namespace fs = std::filesystem;

// The parent folders come first because an ofstream does not create them and would fail without a
// word.
void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

TEST(FileOps, DeletingATreeTakesEverythingInItButNothingALinkPointsAt) {
  testing::TempDir dir;
  const fs::path tree = dir.Path() / "tree";
  const fs::path outside = dir.Path() / "outside";
  Touch(tree / "a" / "b" / "file");
  Touch(tree / "top");
  Touch(outside / "kept");
  fs::create_directory_symlink(outside, tree / "a" / "link");

  EXPECT_TRUE(ShellDeletePath(tree));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "kept"));
  EXPECT_FALSE(ShellDeletePath(tree)) << "nothing there to delete";

  Touch(dir.Path() / "single");
  EXPECT_TRUE(ShellDeletePath(dir.Path() / "single"));

  // The first deletion took the whole tree, so it is built again, this time with the link at its
  // top level.
  Touch(tree / "a" / "b" / "file");
  fs::create_directory_symlink(outside, tree / "link");
  DeleteFolderTree(tree);
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "kept"));
  DeleteFolderTree(tree);  // already gone: nothing happens
  EXPECT_FALSE(fs::exists(tree));
}

}  // namespace
}  // namespace playdock::platform
