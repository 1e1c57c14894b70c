#include "platform/prompts.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/paths.h"
#include "platform/unique_fd.h"

namespace playdock::platform {
namespace {

// An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so one
// question is exactly one line. Invalid UTF-8 is replaced, where the library's default would be to
// throw.
std::string JsonLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A static inside the function is built on first use, so the title can be set or read even while
// other globals are still being initialised.
std::string& TitleStorage() {
  static std::string title;
  return title;
}

// Overrides only the message question; the other dialogs keep the base class's cancelled answers
// and print nothing.
class StderrPrompter : public Prompter {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override {
    std::cerr << (request.caption.empty() ? ApplicationTitle() : request.caption) << ": " << request.text
              << '\n';
    return DefaultAnswer(request);
  }
};

StderrPrompter fallback_prompter;
Prompter* current_prompter = nullptr;

}  // namespace

// Looked up anew for every question, so a change of prompter takes effect with the next one.
Prompter& CurrentPrompter() { return current_prompter != nullptr ? *current_prompter : fallback_prompter; }

// Only the pointer is kept: the prompter must live until another one, or nullptr, is installed.
void SetPrompter(Prompter* prompter) { current_prompter = prompter; }

MessageAnswer ShowMessage(std::string text, std::string caption, MessageIcon icon, MessageButtons buttons,
                          int default_button) {
  // The braces fill MessageRequest by position, so the order of its fields matters here. The same
  // holds for the requests built in the two functions below.
  return CurrentPrompter().ShowMessage({std::move(text), std::move(caption), icon, buttons, default_button});
}

std::optional<std::filesystem::path> AskFileToSave(
    SaveFileRequest& request, const std::function<std::string(const std::string&)>& written) {
  for (;;) {
    const SaveFileAnswer answer = CurrentPrompter().AskSaveFile(request);
    if (!answer.ok) {
      return std::nullopt;
    }
    const std::filesystem::path file = written ? written(answer.path) : answer.path;
    std::error_code error;
    if (!std::filesystem::is_directory(file.parent_path(), error)) {
      return std::nullopt;
    }
    request.folder = PathText(file.parent_path());
    if (!std::filesystem::exists(file, error) ||
        ShowMessage(PathText(file.filename()) + " 已存在。\n要替换它吗？", "确认另存为",
                    MessageIcon::kWarning, MessageButtons::kYesNo, 1) == MessageAnswer::kYes) {
      return file;
    }
    // Not replaced: the dialog again, with the name that was refused.
    request.name = PathText(file.filename());
  }
}

bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& value, bool password,
                     int max_length) {
  InputAnswer answer = CurrentPrompter().AskInput({caption, prompt, value, password, max_length});
  // Copied back on cancel as well, so a prompter has to return the text even with ok false. The
  // base class does so by returning the starting value.
  value = std::move(answer.value);
  return answer.ok;
}

// The order is what default_button counts in, so rearranging a list changes which answer a default
// means. No list is empty, which DefaultAnswer relies on when it takes an element.
std::vector<MessageAnswer> ButtonAnswers(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::kOk:
      return {MessageAnswer::kOk};
    case MessageButtons::kOkCancel:
      return {MessageAnswer::kOk, MessageAnswer::kCancel};
    case MessageButtons::kYesNo:
      return {MessageAnswer::kYes, MessageAnswer::kNo};
    case MessageButtons::kYesNoCancel:
      return {MessageAnswer::kYes, MessageAnswer::kNo, MessageAnswer::kCancel};
  }
  return {MessageAnswer::kOk};
}

// For kYesNo the count is 2: a default_button of 1 gives index 1 (No), while 2 or -1 gives 0
// (Yes). The sign is tested before the conversion to an unsigned type.
std::size_t DefaultButtonIndex(const MessageRequest& request) {
  const std::size_t count = ButtonAnswers(request.buttons).size();
  return request.default_button >= 0 && static_cast<std::size_t>(request.default_button) < count
             ? static_cast<std::size_t>(request.default_button)
             : 0;
}

MessageAnswer DefaultAnswer(const MessageRequest& request) {
  return ButtonAnswers(request.buttons)[DefaultButtonIndex(request)];
}

void SetApplicationTitle(std::string title) { TitleStorage() = std::move(title); }

const std::string& ApplicationTitle() { return TitleStorage(); }

MessageAnswer ScriptedPrompter::ShowMessage(const MessageRequest& request) {
  return messages_.Take(request, DefaultAnswer(request));
}

InputAnswer ScriptedPrompter::AskInput(const InputRequest& request) {
  return inputs_.Take(request, Prompter::AskInput(request));
}

SaveFileAnswer ScriptedPrompter::AskSaveFile(const SaveFileRequest& request) {
  return save_files_.Take(request, Prompter::AskSaveFile(request));
}

void LoggingPrompter::Append(const std::string& line) const {
  // One write of one line with O_APPEND, so that several processes can share the file.
  const UniqueFd fd(::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (fd.Valid()) {
    [[maybe_unused]] const auto written = ::write(fd.Get(), line.data(), line.size());
  }
}

MessageAnswer LoggingPrompter::ShowMessage(const MessageRequest& request) {
  // A list of pairs that each begin with a string becomes a JSON object, whose keys the library
  // writes in alphabetical order. Messages carry no "kind", which tells them from the other
  // questions in the log.
  Append(JsonLine({{"text", request.text},
                   {"caption", request.caption.empty() ? ApplicationTitle() : request.caption},
                   {"icon", IconName(request.icon)},
                   {"buttons", ButtonsName(request.buttons)},
                   {"default", AnswerName(DefaultAnswer(request))}}));
  return DefaultAnswer(request);
}

// A password starting value is a secret: the log says only that there was one.
InputAnswer LoggingPrompter::AskInput(const InputRequest& request) {
  Append(
      JsonLine({{"kind", "input"},
                {"caption", request.caption},
                {"text", request.prompt},
                {"value", request.password ? std::string(request.value.empty() ? "" : "*") : request.value},
                {"password", request.password},
                {"max_length", request.max_length},
                {"default", "cancel"}}));
  return Prompter::AskInput(request);
}

namespace {

// The names the log gives, in the order of each enumeration's values; the first stands for any other.
constexpr const char* kIconNames[] = {"none", "error", "warning", "information", "question"};
constexpr const char* kButtonsNames[] = {"ok", "ok-cancel", "yes-no", "yes-no-cancel"};
constexpr const char* kAnswerNames[] = {"ok", "cancel", "yes", "no"};
static_assert(static_cast<int>(MessageIcon::kQuestion) == 4 &&
              static_cast<int>(MessageButtons::kYesNoCancel) == 3 &&
              static_cast<int>(MessageAnswer::kNo) == 3);

template <std::size_t N, typename Enum>
const char* NameIn(const char* const (&names)[N], Enum value) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : names[0];
}

}  // namespace

const char* IconName(MessageIcon icon) { return NameIn(kIconNames, icon); }
const char* ButtonsName(MessageButtons buttons) { return NameIn(kButtonsNames, buttons); }
const char* AnswerName(MessageAnswer answer) { return NameIn(kAnswerNames, answer); }

SaveFileAnswer LoggingPrompter::AskSaveFile(const SaveFileRequest& request) {
  Append(JsonLine({{"kind", "save-file"},
                   {"caption", request.caption},
                   {"filter", request.filter_name},
                   {"name", request.name},
                   {"default", "cancel"}}));
  return Prompter::AskSaveFile(request);
}

}  // namespace playdock::platform
