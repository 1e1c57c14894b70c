/*
 * Runs argument lists through ParseCommandLine and compares the role and the three switches it
 * reports. The role and the automation switch are judged by different rules, so one argument can
 * set the second without the first.
 */
#include "startup/roles.h"

#include <gtest/gtest.h>

namespace playdock::startup {
namespace {

struct Case {
  std::vector<std::string> arguments;
  Role role;
  bool register_server, unregister_server, automation_start;
};

TEST(CommandLine, OnlyAnExactFirstEmbeddingArgumentMakesAHost) {
  // The role needs exactly "-Embedding" in first place. The switches are looser: case is ignored,
  // either "-" or "/" will do, and later arguments count. So {"x", "-Embedding"} is a shell with
  // automation_start set, while "--regserver" sets nothing.
  const Case cases[] = {
      {{}, Role::kShell, false, false, false},
      {{"-Embedding"}, Role::kHost, false, false, true},
      {{"-embedding"}, Role::kShell, false, false, true},
      {{"/Embedding"}, Role::kShell, false, false, true},
      {{"-EMBEDDING"}, Role::kShell, false, false, true},
      {{"Embedding"}, Role::kShell, false, false, false},
      {{"x", "-Embedding"}, Role::kShell, false, false, true},
      {{"-Embedding", "/regserver"}, Role::kHost, true, false, true},
      {{"/REGSERVER"}, Role::kShell, true, false, false},
      {{"-RegServer"}, Role::kShell, true, false, false},
      {{"regserver"}, Role::kShell, false, false, false},
      {{"--regserver"}, Role::kShell, false, false, false},
      {{"-unregserver"}, Role::kShell, false, true, false},
      {{"/Automation"}, Role::kShell, false, false, true},
      {{"-"}, Role::kShell, false, false, false},
  };
  for (const auto& c : cases) {
    const StartOptions options = ParseCommandLine(c.arguments);
    // Joins the arguments in brackets to tell failing rows apart; the row without arguments gives
    // an empty line.
    std::string line;
    for (const auto& a : c.arguments) {
      line += "[" + a + "]";
    }
    EXPECT_EQ(options.role, c.role) << line;
    EXPECT_EQ(options.register_server, c.register_server) << line;
    EXPECT_EQ(options.unregister_server, c.unregister_server) << line;
    EXPECT_EQ(options.automation_start, c.automation_start) << line;
  }
}

}  // namespace
}  // namespace playdock::startup
