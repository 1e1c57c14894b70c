#include "shell/kit/shell_dialogs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "shell/kit/answering_dialogs.h"
#include "tests/support/temp_dir.h"

namespace playdock::shell {
namespace {

// The address dialog hands its values back through the routine only when confirmed. Dialogs that answer by
// themselves cancel it; logged, it lands in the prompt log beside the messages, while the account manager
// still reaches the real windows.
TEST(ShellDialogs, AddressAnswersReachTheCallerAsTheRoutinePromises) {
  ScriptedShellDialogs scripted;
  SetShellDialogs(&scripted);
  std::string game = "{G}", description = "d", address = "a";
  scripted.QueueAddress({false, "{X}", "x", "x"});
  EXPECT_FALSE(ShowAddressDialog(game, description, address, "1"));
  EXPECT_EQ(game + description + address, "{G}da");
  scripted.QueueAddress({true, "{H}", "一区", "http://h/"});
  EXPECT_TRUE(ShowAddressDialog(game, description, address, "2"));
  EXPECT_EQ(game + description + address, "{H}一区http://h/");
  EXPECT_EQ(scripted.AddressRequests().at(1).category, "2");

  SetShellDialogs(nullptr);
  EXPECT_FALSE(ShowAddressDialog(game, description, address, "1")) << "nothing installed: cancelled";
  EXPECT_EQ(game + description + address, "{H}一区http://h/");

  testing::TempDir dir;
  const platform::LoggingPrompter log((dir / "prompts.jsonl").string());
  ScriptedShellDialogs windows;
  LoggingShellDialogs logging(log, windows);
  SetShellDialogs(&logging);
  EXPECT_FALSE(ShowAddressDialog(game, description, address, "1"));
  EXPECT_FALSE(CurrentShellDialogs().AskCloseType({"", 1, true}).ok);
  CurrentShellDialogs().RunAccountManager({true, "{A}"});
  SetShellDialogs(nullptr);
  EXPECT_EQ(windows.AccountManagerRequests(), (std::vector<AccountManagerRequest>{{true, "{A}"}}));
  std::istringstream lines(testing::ReadFile(dir / "prompts.jsonl"));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(nlohmann::json::parse(line)["kind"], "address");
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(nlohmann::json::parse(line)["kind"], "close-type");
  EXPECT_FALSE(std::getline(lines, line)) << "the account manager is shown, not logged";
}

}  // namespace
}  // namespace playdock::shell
