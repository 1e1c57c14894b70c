// The real program started as a user would start it, under the test display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/processes.h"
#include "platform/user_registry.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class ShellProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests need a display; run them under Xvfb";
    testing::MakeDeliveredDatabase(folder_.Path());
  }

  std::filesystem::path MutexLock() const {
    return user_.RuntimeFolder() / "6765A03E-E5BF-4E2E-9C53-E2A10B26D501.lock";
  }

  platform::ChildProcess StartShell(std::vector<std::string> arguments, const std::filesystem::path& cwd) {
    auto shell = testing::StartProgram(user_, testing::BuiltProgram("playdock"), std::move(arguments), cwd);
    const bool up =
        testing::WaitUntil([&] { return testing::IsLockHeld(MutexLock()) || shell.TryWait(); }, 20s);
    EXPECT_TRUE(up && !shell.TryWait()) << "the shell did not start";
    return shell;
  }

  std::vector<json> Prompts() const {
    std::vector<json> result;
    for (const auto& line : user_.Prompts()) {
      result.push_back(json::parse(line));
    }
    return result;
  }

  testing::ProgramUser user_;
  testing::TempDir folder_;  // the program folder the shell is started in
};

TEST_F(ShellProcessTest, ASecondShellIsRefusedWhateverLookAlikeSwitchStartedTheFirst) {
  for (const std::vector<std::string>& first_arguments :
       {std::vector<std::string>{}, {"-embedding"}, {"/Embedding"}, {"-EMBEDDING", "x"}}) {
    std::filesystem::remove(user_.PromptLog());
    auto first = StartShell(first_arguments, folder_.Path());
    auto second = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {}, folder_.Path());
    EXPECT_EQ(testing::WaitForExit(second, 20s), 0);
    const auto prompts = Prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0]["text"], "程序已经有一个启动实例（程序已经运行或正在关闭）");
    EXPECT_EQ(prompts[0]["caption"], "错误");
    EXPECT_EQ(prompts[0]["icon"], "error");
    EXPECT_FALSE(first.TryWait()) << "the running shell must be untouched";
    testing::Stop(first);
  }
}

TEST_F(ShellProcessTest, StartingAShellEndsHostsLeftByAnEarlierOne) {
  testing::TempDir stale_folder;
  std::filesystem::copy_file("/bin/sleep", stale_folder / "playdock");
  auto stale = platform::ChildProcess::Spawn({.argv = {(stale_folder / "playdock").string(), "60"}});
  auto shell = StartShell({}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(stale, 10s), 128 + 9);
  EXPECT_FALSE(shell.TryWait());
  EXPECT_TRUE(Prompts().empty());
  testing::Stop(shell);
}

TEST_F(ShellProcessTest, AMissingDatabaseIsReportedAndNotCreatedAndTheShellGoesOn) {
  testing::TempDir empty_folder;
  auto shell = StartShell({}, empty_folder.Path());
  ASSERT_TRUE(testing::WaitUntil([&] { return !user_.Prompts().empty(); }, 20s));
  const auto prompts = Prompts();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["text"], "初始化本地数据失败！");
  EXPECT_EQ(prompts[0]["caption"], "提示");
  EXPECT_EQ(prompts[0]["icon"], "error");
  EXPECT_FALSE(std::filesystem::exists(empty_folder / "MultOpenApp.dat"));
  EXPECT_FALSE(shell.TryWait());
  testing::Stop(shell);
}

TEST_F(ShellProcessTest, RegistrationSwitchesWriteAndRemoveTheHostClassAndEnd) {
  const std::string class_key = "Software\\Classes\\CLSID\\{811A05A3-1504-4C73-AA44-27BF392940B0}";
  platform::UserRegistry registry(user_.Registry());
  auto reg = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {"/RegServer"}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(reg, 20s), 0);
  const auto server = registry.Read(class_key + "\\LocalServer32", "");
  ASSERT_TRUE(server);
  EXPECT_EQ(server->data, std::filesystem::canonical(testing::BuiltProgram("playdock")).string());
  EXPECT_EQ(registry.Read(class_key, "")->data, "WebControl Object");

  auto unreg =
      testing::StartProgram(user_, testing::BuiltProgram("playdock"), {"-unregserver"}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(unreg, 20s), 0);
  EXPECT_FALSE(registry.KeyExists(class_key));
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(ShellProcessTest, AHostStartedWithoutItsClientEndsAtOnceWithoutTakingTheShellsPlace) {
  auto host = testing::StartProgram(user_, testing::BuiltProgram("playdock"), {"-Embedding"}, folder_.Path());
  EXPECT_EQ(testing::WaitForExit(host, 20s), 1);
  EXPECT_FALSE(testing::IsLockHeld(MutexLock()));
}

}  // namespace
}  // namespace playdock
