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

// The input dialog hands its value back through the routine on both paths. A prompter that answers by
// itself cancels it, and the log never holds a password.
TEST(Prompters, InputAnswersReachTheCallerAsTheRoutinePromises) {
  ScriptedPrompter scripted;
  SetPrompter(&scripted);
  scripted.QueueInput({false, "typed then cancelled"});
  scripted.QueueInput({true, "ok"});
  std::string value = "start";
  EXPECT_FALSE(ShowInputDialog("输入", "请输入一个新的名字", value, false, 20));
  EXPECT_EQ(value, "typed then cancelled");
  EXPECT_TRUE(ShowInputDialog("输入", "请输入一个新的名字", value, false, 20));
  EXPECT_EQ(value, "ok");
  ASSERT_EQ(scripted.InputRequests().size(), 2u);
  EXPECT_EQ(scripted.InputRequests()[0].value, "start");
  EXPECT_EQ(scripted.InputRequests()[0].max_length, 20);

  testing::TempDir dir;
  LoggingPrompter logging((dir / "prompts.jsonl").string());
  SetPrompter(&logging);
  std::string password = "s3cret";
  EXPECT_FALSE(ShowInputDialog("输入", "请输入保护密码", password, true, 8));
  EXPECT_EQ(password, "s3cret");
  SetPrompter(nullptr);
  const std::string log = testing::ReadFile(dir / "prompts.jsonl");
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  std::istringstream lines(log);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(nlohmann::json::parse(line)["text"], "请输入保护密码");
}

}  // namespace
}  // namespace playdock::platform
