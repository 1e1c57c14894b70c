#include "platform/prompts.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>

namespace playdock::platform {
namespace {

std::string& TitleStorage() {
  static std::string title;
  return title;
}

class StderrPrompter : public Prompter {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override {
    std::cerr << (request.caption.empty() ? ApplicationTitle() : request.caption) << ": " << request.text
              << '\n';
    return DefaultAnswer(request.buttons);
  }
};

StderrPrompter fallback_prompter;
Prompter* current_prompter = nullptr;

}  // namespace

Prompter& CurrentPrompter() { return current_prompter != nullptr ? *current_prompter : fallback_prompter; }

void SetPrompter(Prompter* prompter) { current_prompter = prompter; }

MessageAnswer ShowMessage(std::string text, std::string caption, MessageIcon icon, MessageButtons buttons) {
  return CurrentPrompter().ShowMessage({std::move(text), std::move(caption), icon, buttons});
}

MessageAnswer DefaultAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
    case MessageButtons::kOkCancel:
      return MessageAnswer::kOk;
    case MessageButtons::kYesNo:
    case MessageButtons::kYesNoCancel:
      return MessageAnswer::kYes;
  }
  return MessageAnswer::kOk;
}

void SetApplicationTitle(std::string title) { TitleStorage() = std::move(title); }

const std::string& ApplicationTitle() { return TitleStorage(); }

MessageAnswer ScriptedPrompter::ShowMessage(const MessageRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) {
    return DefaultAnswer(request.buttons);
  }
  const MessageAnswer answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}

MessageAnswer LoggingPrompter::ShowMessage(const MessageRequest& request) {
  const nlohmann::json line = {{"text", request.text},
                               {"caption", request.caption.empty() ? ApplicationTitle() : request.caption},
                               {"icon", IconName(request.icon)},
                               {"buttons", ButtonsName(request.buttons)}};
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // One write of one line with O_APPEND, so that several processes can share the file.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
    ::close(fd);
  }
  return DefaultAnswer(request.buttons);
}

const char* IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kNone:
      return "none";
    case MessageIcon::kError:
      return "error";
    case MessageIcon::kWarning:
      return "warning";
    case MessageIcon::kInformation:
      return "information";
    case MessageIcon::kQuestion:
      return "question";
  }
  return "none";
}

const char* ButtonsName(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return "ok";
    case MessageButtons::kOkCancel:
      return "ok-cancel";
    case MessageButtons::kYesNo:
      return "yes-no";
    case MessageButtons::kYesNoCancel:
      return "yes-no-cancel";
  }
  return "ok";
}

}  // namespace playdock::platform
