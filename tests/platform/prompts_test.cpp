#include "platform/prompts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

// A question that names a default button gets that button's answer from every prompter that answers
// by itself, so that a destructive question can never be confirmed by accident.
TEST(Prompters, AnswerWithTheDefaultButtonTheQuestionNamesAndLogIt) {
  struct Case {
    MessageButtons buttons;
    int default_button;
    MessageAnswer answer;
  };
  const Case cases[] = {
      {MessageButtons::kYesNo, 0, MessageAnswer::kYes},
      {MessageButtons::kYesNo, 1, MessageAnswer::kNo},
      {MessageButtons::kYesNoCancel, 2, MessageAnswer::kCancel},
      {MessageButtons::kOkCancel, 1, MessageAnswer::kCancel},
      {MessageButtons::kOk, 0, MessageAnswer::kOk},
      {MessageButtons::kYesNo, 5, MessageAnswer::kYes},  // no such button: the first one
  };
  testing::TempDir dir;
  LoggingPrompter logging((dir / "prompts.jsonl").string());
  ScriptedPrompter scripted;
  for (const auto& c : cases) {
    const MessageRequest request{"删除吗？", "提示", MessageIcon::kQuestion, c.buttons, c.default_button};
    EXPECT_EQ(DefaultAnswer(request), c.answer);
    EXPECT_EQ(scripted.ShowMessage(request), c.answer);
    EXPECT_EQ(logging.ShowMessage(request), c.answer);
  }
  std::istringstream log(testing::ReadFile(dir / "prompts.jsonl"));
  std::size_t i = 0;
  for (std::string line; std::getline(log, line); ++i) {
    ASSERT_LT(i, std::size(cases));
    EXPECT_EQ(nlohmann::json::parse(line)["default"], AnswerName(cases[i].answer)) << line;
  }
  EXPECT_EQ(i, std::size(cases));
}

}  // namespace
}  // namespace playdock::platform
