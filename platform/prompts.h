#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/answer_queue.h"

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

// One line of text asked of the user.
struct InputRequest {
  std::string caption;
  std::string prompt;
  std::string value;  // what the box starts with
  bool password = false;
  // The most characters the user can type. A starting value that is already longer is shown and kept
  // whole: the limit only stops typing.
  int max_length = 0;
};

struct InputAnswer {
  bool ok = false;    // closed with OK
  std::string value;  // what the box held when it closed, on either path
};

// Where a file is to be saved: the save dialog's caption, its one filter and the name it proposes. The
// answer is the path as chosen; adding a default extension and asking before an overwrite are the
// caller's business, so that they run under any prompter.
struct SaveFileRequest {
  std::string caption;
  std::string filter_name;     // "Bitmaps (*.bmp)"
  std::string filter_pattern;  // "*.bmp"
  std::string name;            // proposed file name (no folder)
  std::string folder;          // where the dialog starts; empty: the dialog's own choice
  bool preview = false;        // show a picture of the selected file beside the list
};

struct SaveFileAnswer {
  bool ok = false;  // confirmed; only then does `path` hold the answer
  std::string path;
};

// The questions any program asks (a message, a line of text, where to save a file) go through here, so
// that the program's whole command paths can run in tests: the real program installs a dialog
// implementation, tests install one that answers. The shell's own dialogs have a seam of their own
// (shell/kit/shell_dialogs.h).
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
  // A prompter that cannot show these dialogs (a host, a process without a display) answers as if the
  // user cancelled them.
  virtual InputAnswer AskInput(const InputRequest& request) { return {false, request.value}; }
  virtual SaveFileAnswer AskSaveFile(const SaveFileRequest&) { return {}; }
};

// The prompter in use. Until one is installed, questions are written to standard error and answered
// with the first button.
Prompter& CurrentPrompter();
// Installs a prompter (not owned); nullptr puts the fallback back.
void SetPrompter(Prompter* prompter);

// Convenience for the common case.
MessageAnswer ShowMessage(std::string text, std::string caption, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::kOk, int default_button = 0);

// Asks for one line of text. `value` holds what the box held when it closed, on either path; true when
// it was closed with OK.
bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& value, bool password,
                     int max_length);

// Asks where a file is to be saved, and before a file of the chosen name is replaced: "no" shows the
// dialog again with that name. The dialog starts in `request.folder`, which becomes the folder of each
// chosen file. `written` turns the chosen path into the file that is written (a default extension, say).
// Nothing when the person cancels, or when the chosen folder is not there.
std::optional<std::filesystem::path> AskFileToSave(
    SaveFileRequest& request, const std::function<std::string(const std::string&)>& written = {});

// The position of the default button among ButtonAnswers: the request's, or the first when the request
// names none that exists.
std::size_t DefaultButtonIndex(const MessageRequest& request);

// The answer a dialog gives when it is simply confirmed: its default button's (the first button's when
// the request names none that exists).
MessageAnswer DefaultAnswer(const MessageRequest& request);

// Application title, the caption of messages that name none.
void SetApplicationTitle(std::string title);
const std::string& ApplicationTitle();

// Records every question and answers it from a queue, falling back to the default answer (for the
// input and save dialogs: cancel).
class ScriptedPrompter : public Prompter {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  InputAnswer AskInput(const InputRequest& request) override;
  SaveFileAnswer AskSaveFile(const SaveFileRequest& request) override;

  void QueueAnswer(MessageAnswer answer) { messages_.Queue(answer); }
  void QueueInput(InputAnswer answer) { inputs_.Queue(std::move(answer)); }
  void QueueSaveFile(SaveFileAnswer answer) { save_files_.Queue(std::move(answer)); }
  const std::vector<MessageRequest>& Requests() const { return messages_.Requests(); }
  const std::vector<InputRequest>& InputRequests() const { return inputs_.Requests(); }
  const std::vector<SaveFileRequest>& SaveFileRequests() const { return save_files_.Requests(); }

 private:
  AnswerQueue<MessageRequest, MessageAnswer> messages_;
  AnswerQueue<InputRequest, InputAnswer> inputs_;
  AnswerQueue<SaveFileRequest, SaveFileAnswer> save_files_;
};

// For whole-process tests: appends each question as one JSON line to a file (with the answer it gets as
// "default") and answers with the default button; the input and save dialogs are logged as "input" and
// "save-file" questions and answered with cancel. Installed by the program when PLAYDOCK_PROMPT_LOG names
// such a file.
class LoggingPrompter : public Prompter {
 public:
  explicit LoggingPrompter(std::string file) : file_(std::move(file)) {}
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  InputAnswer AskInput(const InputRequest& request) override;
  SaveFileAnswer AskSaveFile(const SaveFileRequest& request) override;

  // Appends one line (ending in a line break) in one write, so that several processes can share the file;
  // other questions of the program are logged to the same file through this.
  void Append(const std::string& line) const;

 private:
  std::string file_;
};

const char* IconName(MessageIcon icon);
const char* ButtonsName(MessageButtons buttons);
const char* AnswerName(MessageAnswer answer);

}  // namespace playdock::platform
