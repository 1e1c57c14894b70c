/*
 * Runs the file operations on real trees in temporary folders and looks at what is left on disk.
 * One test checks that deletion removes links without entering them, the other that private
 * folders and files end up with owner-only modes. The umask belongs to the whole process, so the
 * second test puts it back before it checks anything.
 */
#include "platform/file_ops.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

namespace fs = std::filesystem;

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
  // The link lies below the top level, where only the recursion meets it. A deletion that followed
  // it would take outside/kept as well.
  fs::create_directory_symlink(outside, tree / "a" / "link");

  EXPECT_TRUE(ShellDeletePath(tree));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "kept"));
  EXPECT_FALSE(ShellDeletePath(tree)) << "nothing there to delete";

  Touch(dir.Path() / "single");
  EXPECT_TRUE(ShellDeletePath(dir.Path() / "single"));

  Touch(tree / "a" / "b" / "file");
  fs::create_directory_symlink(outside, tree / "link");
  DeleteFolderTree(tree);
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "kept"));
  DeleteFolderTree(tree);  // already gone: nothing happens
  EXPECT_FALSE(fs::exists(tree));
}

// Gives the permission bits without the file type, and for a link those of the link itself. A path
// that cannot be examined gives 0, which no expected mode equals, so a missing file fails the
// check.
mode_t Mode(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(FileOps, PrivateFoldersAndFilesAreTheOwnersAloneWhateverTheUmask) {
  testing::TempDir dir;
  // A umask of 0 masks nothing, so the 0700 and 0600 expected below cannot be owed to the umask of
  // whoever runs the test.
  const mode_t old_mask = umask(0);
  CreatePrivateFolders(dir.Path() / "a" / "b");
  ReplaceFileDurably(dir.Path() / "a" / "b" / "store", "text");
  // What an earlier version left open: a folder tree readable by all, with a link out of it.
  Touch(dir.Path() / "open" / "sub" / "cookies.sqlite");
  Touch(dir.Path() / "outside");
  fs::create_symlink(dir.Path() / "outside", dir.Path() / "open" / "link");
  for (const fs::path& path : {dir.Path() / "open", dir.Path() / "open" / "sub"}) {
    chmod(path.c_str(), 0755);
  }
  chmod((dir.Path() / "open" / "sub" / "cookies.sqlite").c_str(), 0644);
  chmod((dir.Path() / "outside").c_str(), 0644);
  MakePrivate(dir.Path() / "open");
  umask(old_mask);

  const std::pair<fs::path, mode_t> expected[] = {
      {dir.Path() / "a", 0700},
      {dir.Path() / "a" / "b", 0700},
      {dir.Path() / "a" / "b" / "store", 0600},
      {dir.Path() / "open", 0700},
      {dir.Path() / "open" / "sub", 0700},
      {dir.Path() / "open" / "sub" / "cookies.sqlite", 0600},
      {dir.Path() / "outside", 0644},  // a link is not followed out of the tree
  };
  for (const auto& [path, mode] : expected) {
    EXPECT_EQ(Mode(path), mode) << path;
  }
  EXPECT_EQ(testing::ReadFile(dir.Path() / "a" / "b" / "store"), "text");
}

}  // namespace
}  // namespace playdock::platform
