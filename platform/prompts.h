#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace playdock::platform {

enum class MessageIcon { kNone, kError, kWarning, kInformation, kQuestion };
enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

struct MessageRequest {
  std::string text;
  std::string caption;  // empty: the application title
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  // The button that Enter (or a prompter answering by itself) picks, counted from 0 in the order of
  // `ButtonAnswers`. A question whose first answer destroys something names a safer one here.
  int default_button = 0;
};

// The answers of a button set, in the order the buttons are shown.
std::vector<MessageAnswer> ButtonAnswers(MessageButtons buttons);

// Every modal question of the program goes through here, so that the program's whole command paths can
// run in tests: the real program installs a dialog implementation, tests install one that answers.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
};

// The prompter in use. Until one is installed, questions are written to standard error and answered
// with the first button.
Prompter& CurrentPrompter();
// Installs a prompter (not owned); nullptr puts the fallback back.
void SetPrompter(Prompter* prompter);

// Convenience for the common case.
MessageAnswer ShowMessage(std::string text, std::string caption, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::kOk, int default_button = 0);

// The position of the default button among ButtonAnswers: the request's, or the first when the request
// names none that exists.
std::size_t DefaultButtonIndex(const MessageRequest& request);

// The answer a dialog gives when it is simply confirmed: its default button's (the first button's when
// the request names none that exists).
MessageAnswer DefaultAnswer(const MessageRequest& request);

// Application title, the caption of messages that name none.
void SetApplicationTitle(std::string title);
const std::string& ApplicationTitle();

// Records every question and answers it from a queue, falling back to the default answer.
class ScriptedPrompter : public Prompter {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override;

  void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
  const std::vector<MessageRequest>& Requests() const { return requests_; }

 private:
  std::vector<MessageRequest> requests_;
  std::vector<MessageAnswer> answers_;
};

// For whole-process tests: appends each question as one JSON line to a file (with the answer it gets as
// "default") and answers with the default button. Installed by the program when PLAYDOCK_PROMPT_LOG names
// such a file.
class LoggingPrompter : public Prompter {
 public:
  explicit LoggingPrompter(std::string file) : file_(std::move(file)) {}
  MessageAnswer ShowMessage(const MessageRequest& request) override;

 private:
  std::string file_;
};

const char* IconName(MessageIcon icon);
const char* ButtonsName(MessageButtons buttons);
const char* AnswerName(MessageAnswer answer);

}  // namespace playdock::platform
