/*
 * Runs the upgrade action on a folder without the updater and on one whose updater cannot be
 * started, checking the result and the single message of each case, then the exit code of a
 * program that is waited for.
 */
#include "shell/window/app_upgrade.h"

#include <gtest/gtest.h>

#include "platform/prompts.h"
#include "tests/support/temp_dir.h"

namespace playdock::shell {
namespace {

TEST(AppUpgrade, AMissingUpdaterEndsTheShellAndOneThatCannotStartIsReportedButNotFatal) {
  platform::ScriptedPrompter prompter;
  platform::SetPrompter(&prompter);
  testing::TempDir folder;

  EXPECT_FALSE(actAppUpgradeExecute(folder.Path(), "1.0.0.0"));
  ASSERT_EQ(prompter.Requests().size(), 1u);
  EXPECT_EQ(prompter.Requests()[0].text, "缺少文件，请重新安装Velkor游戏盒！");
  EXPECT_EQ(prompter.Requests()[0].caption, "提示");
  EXPECT_EQ(prompter.Requests()[0].icon, platform::MessageIcon::kError);

  testing::WriteFile(folder / "uplift", "not a program");  // present, but cannot be started
  EXPECT_TRUE(actAppUpgradeExecute(folder.Path(), "1.0.0.0"));
  ASSERT_EQ(prompter.Requests().size(), 2u);
  EXPECT_EQ(prompter.Requests()[1].caption, "Yipes!");
  EXPECT_EQ(prompter.Requests()[1].text, "Permission denied");

  // A program that runs is waited for, and its exit code comes back.
  EXPECT_EQ(RunAndWait({"/bin/sh", "-c", "sleep 0.3; exit 3"}), 3);
  // The prompter is a local of this test, so the global pointer is cleared before it goes.
  platform::SetPrompter(nullptr);
}

}  // namespace
}  // namespace playdock::shell
