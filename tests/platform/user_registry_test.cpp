/*
 * Runs UserRegistry on real files in temporary folders, checking both what Read gives back and
 * what is left on disk. Each test has a folder of its own, so tests share no store, while inside
 * one test several objects or processes may open the same path. Values go in through Write under a
 * key and a name, and a missing one comes back from Read as an empty result, which the checks test
 * directly as false.
 */
#include "platform/user_registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shell_folders.h"

#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

using testing::TempDir;

TEST(UserRegistry, ReadsNothingFromAMissingOrDamagedStore) {
  TempDir dir;
  UserRegistry registry(dir / "registry.json");
  EXPECT_FALSE(registry.Read(kUserShellFolders, "Cookies"));
  testing::WriteFile(dir / "registry.json", "{ not json");
  EXPECT_FALSE(registry.Read(kUserShellFolders, "Cookies"));
  // The next write starts a new store rather than failing, and keeps the damaged one beside it: what it
  // held (the host's registration, the typed addresses) can still be recovered.
  registry.Write(kUserShellFolders, "Cookies", {RegistryValueType::kString, "/x"});
  EXPECT_EQ(registry.Read(kUserShellFolders, "Cookies")->data, "/x");
  EXPECT_EQ(testing::ReadFile(dir / "registry.json.damaged"), "{ not json");
  // Valid JSON that is an array instead of an object counts as damaged too. The name
  // registry.json.damaged is already taken, so this copy gets the suffix -2 and the earlier one
  // stays as it was.
  testing::WriteFile(dir / "registry.json", "[]");
  registry.Write(kUserShellFolders, "Cache", {RegistryValueType::kString, "/y"});
  EXPECT_EQ(testing::ReadFile(dir / "registry.json.damaged-2"), "[]");
  EXPECT_EQ(testing::ReadFile(dir / "registry.json.damaged"), "{ not json");
  EXPECT_FALSE(registry.Read(kUserShellFolders, "Cookies")) << "the new store holds only what came after";
  EXPECT_FALSE(std::filesystem::exists(dir / "registry.json.new"));
}

TEST(UserRegistry, KeepsValueTypesAndTextAndMatchesNamesWithoutCase) {
  TempDir dir;
  UserRegistry registry(dir / "sub" / "registry.json");
  const RegistryValue expandable{RegistryValueType::kExpandString, "%USERPROFILE%\\Cookies"};
  const RegistryValue odd{RegistryValueType::kString, "引号\"'%\n\\ end"};
  registry.Write(kUserShellFolders, "Cookies", expandable);
  registry.Write(kUserShellFolders, "Cache", odd);

  // A second object on the same path can only know what reached the file, so values kept just in
  // the first object's memory would fail here.
  UserRegistry other_process_view(dir / "sub" / "registry.json");
  EXPECT_EQ(other_process_view.Read(
                "software\\MICROSOFT\\windows\\currentversion\\explorer\\user shell folders", "COOKIES"),
            expandable);
  EXPECT_EQ(other_process_view.Read(kUserShellFolders, "cache"), odd);

  // Rewriting a value under another spelling of its name replaces it instead of adding a second one.
  registry.Write(kUserShellFolders, "COOKIES", {RegistryValueType::kString, "/profile"});
  EXPECT_EQ(registry.Read(kUserShellFolders, "Cookies"),
            (RegistryValue{RegistryValueType::kString, "/profile"}));
  registry.DeleteValue(kUserShellFolders, "cookies");
  EXPECT_FALSE(registry.Read(kUserShellFolders, "Cookies"));
  EXPECT_TRUE(registry.Read(kUserShellFolders, "Cache"));
}

TEST(UserRegistry, DeleteTreeRemovesTheKeyAndItsSubKeysOnly) {
  TempDir dir;
  UserRegistry registry(dir / "registry.json");
  registry.Write("A\\B", "", {RegistryValueType::kString, "1"});
  registry.Write("A\\B\\C", "", {RegistryValueType::kString, "2"});
  // Begins with the text A\B but is a sibling of that key, not a sub-key: a plain prefix
  // comparison in DeleteTree would remove it as well.
  registry.Write("A\\BC", "", {RegistryValueType::kString, "3"});
  registry.DeleteTree("a\\b");
  EXPECT_FALSE(registry.KeyExists("A\\B"));
  EXPECT_FALSE(registry.KeyExists("A\\B\\C"));
  EXPECT_EQ(registry.Read("A\\BC", "")->data, "3");
}

TEST(UserRegistry, ConcurrentWritersFromSeveralProcessesLoseNothing) {
  TempDir dir;
  const auto file = dir / "registry.json";
  constexpr int kWriters = 6;
  constexpr int kValuesEach = 15;
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    // The writers don't wait for each other, so their updates of the one file can overlap. Each
    // uses names of its own, 0-0 to 5-14, which makes 6 * 15 = 90 values to find at the end; an
    // update built on a stale copy of the file would show up as a missing name.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      UserRegistry registry(file);
      for (int i = 0; i < kValuesEach; ++i) {
        registry.Write("K", std::to_string(writer) + "-" + std::to_string(i),
                       {RegistryValueType::kString, "v"});
      }
      // Leaves the child without returning into the test runner, and skips the exit handlers and
      // buffered output copied from the parent.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  UserRegistry registry(file);
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int i = 0; i < kValuesEach; ++i) {
      EXPECT_TRUE(registry.Read("K", std::to_string(writer) + "-" + std::to_string(i))) << writer << "-" << i;
    }
  }
}

}  // namespace
}  // namespace playdock::platform
