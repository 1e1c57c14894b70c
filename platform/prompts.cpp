#include "platform/prompts.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/paths.h"

namespace playdock::platform {
namespace {

std::string JsonLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string& TitleStorage() {
  static std::string title;
  return title;
}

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

Prompter& CurrentPrompter() { return current_prompter != nullptr ? *current_prompter : fallback_prompter; }

void SetPrompter(Prompter* prompter) { current_prompter = prompter; }

MessageAnswer ShowMessage(std::string text, std::string caption, MessageIcon icon, MessageButtons buttons,
                          int default_button) {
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
  value = std::move(answer.value);
  return answer.ok;
}

bool ShowAddressDialog(std::string& game_id, std::string& description, std::string& address,
                       const std::string& category) {
  AddressAnswer answer = CurrentPrompter().AskAddress({game_id, description, address, category});
  if (!answer.ok) {
    return false;
  }
  game_id = std::move(answer.game_id);
  description = std::move(answer.description);
  address = std::move(answer.address);
  return true;
}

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
  requests_.push_back(request);
  if (answers_.empty()) {
    return DefaultAnswer(request);
  }
  const MessageAnswer answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}

InputAnswer ScriptedPrompter::AskInput(const InputRequest& request) {
  input_requests_.push_back(request);
  if (inputs_.empty()) {
    return Prompter::AskInput(request);
  }
  InputAnswer answer = std::move(inputs_.front());
  inputs_.erase(inputs_.begin());
  return answer;
}

AddressAnswer ScriptedPrompter::AskAddress(const AddressRequest& request) {
  address_requests_.push_back(request);
  if (addresses_.empty()) {
    return Prompter::AskAddress(request);
  }
  AddressAnswer answer = std::move(addresses_.front());
  addresses_.erase(addresses_.begin());
  return answer;
}

CloseTypeAnswer ScriptedPrompter::AskCloseType(const CloseTypeRequest& request) {
  close_type_requests_.push_back(request);
  if (close_types_.empty()) {
    return Prompter::AskCloseType(request);
  }
  const CloseTypeAnswer answer = close_types_.front();
  close_types_.erase(close_types_.begin());
  return answer;
}

AddFavoriteAnswer ScriptedPrompter::AskAddFavorite(const AddFavoriteRequest& request) {
  add_favorite_requests_.push_back(request);
  if (add_favorites_.empty()) {
    return Prompter::AskAddFavorite(request);
  }
  AddFavoriteAnswer answer = std::move(add_favorites_.front());
  add_favorites_.erase(add_favorites_.begin());
  return answer;
}

SaveFileAnswer ScriptedPrompter::AskSaveFile(const SaveFileRequest& request) {
  save_file_requests_.push_back(request);
  if (save_files_.empty()) {
    return Prompter::AskSaveFile(request);
  }
  SaveFileAnswer answer = std::move(save_files_.front());
  save_files_.erase(save_files_.begin());
  return answer;
}

void LoggingPrompter::Append(const std::string& line) const {
  // One write of one line with O_APPEND, so that several processes can share the file.
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
    ::close(fd);
  }
}

MessageAnswer LoggingPrompter::ShowMessage(const MessageRequest& request) {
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

AddressAnswer LoggingPrompter::AskAddress(const AddressRequest& request) {
  Append(JsonLine({{"kind", "address"},
                   {"game_id", request.game_id},
                   {"description", request.description},
                   {"address", request.address},
                   {"category", request.category},
                   {"default", "cancel"}}));
  return Prompter::AskAddress(request);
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

const char* AnswerName(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::kOk:
      return "ok";
    case MessageAnswer::kCancel:
      return "cancel";
    case MessageAnswer::kYes:
      return "yes";
    case MessageAnswer::kNo:
      return "no";
  }
  return "ok";
}

CloseTypeAnswer LoggingPrompter::AskCloseType(const CloseTypeRequest& request) {
  Append(JsonLine({{"kind", "close-type"},
                   {"caption", request.caption.empty() ? ApplicationTitle() : request.caption},
                   {"choice", request.choice},
                   {"save", request.save},
                   {"default", "cancel"}}));
  return Prompter::AskCloseType(request);
}

AddFavoriteAnswer LoggingPrompter::AskAddFavorite(const AddFavoriteRequest& request) {
  Append(JsonLine({{"kind", "add-favorite"},
                   {"name", request.name},
                   {"url", request.url},
                   {"folders", request.folders},
                   {"default", "cancel"}}));
  return Prompter::AskAddFavorite(request);
}

SaveFileAnswer LoggingPrompter::AskSaveFile(const SaveFileRequest& request) {
  Append(JsonLine({{"kind", "save-file"},
                   {"caption", request.caption},
                   {"filter", request.filter_name},
                   {"name", request.name},
                   {"default", "cancel"}}));
  return Prompter::AskSaveFile(request);
}

}  // namespace playdock::platform
