#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

// Where an address goes in the catalogue: the game it belongs to, its description and the address.
struct AddressRequest {
  std::string game_id;  // the game to preselect
  std::string description;
  std::string address;
  std::string category;  // "1" web games, "2" communities
};

struct AddressAnswer {
  bool ok = false;  // confirmed; only then do the fields hold the answers
  std::string game_id;
  std::string description;
  std::string address;
};

// How the close button behaves: to the tray (choice 0) or exit (choice 1), and whether to remember it.
struct CloseTypeRequest {
  std::string caption;  // empty: the application title
  int choice = 0;
  bool save = false;
};

struct CloseTypeAnswer {
  bool ok = false;  // confirmed; only then do the fields hold the answers
  int choice = 0;
  bool save = false;
};

// A page to keep among the favourites: under what name, in which of the favourites' folders.
struct AddFavoriteRequest {
  std::string name;  // proposed: the page's title
  std::string url;
  std::vector<std::string> folders;  // relative to the favourites folder; "" is the folder itself
};

struct AddFavoriteAnswer {
  bool ok = false;  // confirmed; only then do the fields hold the answers
  std::string name;
  std::string folder;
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

// Every modal question of the program goes through here, so that the program's whole command paths can
// run in tests: the real program installs a dialog implementation, tests install one that answers.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
  // A prompter that cannot show these dialogs (a host, a process without a display) answers as if the
  // user cancelled them.
  virtual InputAnswer AskInput(const InputRequest& request) { return {false, request.value}; }
  virtual AddressAnswer AskAddress(const AddressRequest& request) {
    return {false, request.game_id, request.description, request.address};
  }
  virtual CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) {
    return {false, request.choice, request.save};
  }
  virtual AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) {
    return {false, request.name, ""};
  }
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

// Asks where an address goes in the catalogue. True when confirmed; then the three in/out values hold the
// answers. On cancel they stay as they were.
bool ShowAddressDialog(std::string& game_id, std::string& description, std::string& address,
                       const std::string& category);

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
// input and address dialogs: cancel).
class ScriptedPrompter : public Prompter {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  InputAnswer AskInput(const InputRequest& request) override;
  AddressAnswer AskAddress(const AddressRequest& request) override;
  CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) override;
  AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) override;
  SaveFileAnswer AskSaveFile(const SaveFileRequest& request) override;

  void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
  void QueueInput(InputAnswer answer) { inputs_.push_back(std::move(answer)); }
  void QueueAddress(AddressAnswer answer) { addresses_.push_back(std::move(answer)); }
  void QueueCloseType(CloseTypeAnswer answer) { close_types_.push_back(answer); }
  void QueueAddFavorite(AddFavoriteAnswer answer) { add_favorites_.push_back(std::move(answer)); }
  void QueueSaveFile(SaveFileAnswer answer) { save_files_.push_back(std::move(answer)); }
  const std::vector<MessageRequest>& Requests() const { return requests_; }
  const std::vector<InputRequest>& InputRequests() const { return input_requests_; }
  const std::vector<AddressRequest>& AddressRequests() const { return address_requests_; }
  const std::vector<CloseTypeRequest>& CloseTypeRequests() const { return close_type_requests_; }
  const std::vector<AddFavoriteRequest>& AddFavoriteRequests() const { return add_favorite_requests_; }
  const std::vector<SaveFileRequest>& SaveFileRequests() const { return save_file_requests_; }

 private:
  std::vector<MessageRequest> requests_;
  std::vector<MessageAnswer> answers_;
  std::vector<InputRequest> input_requests_;
  std::vector<InputAnswer> inputs_;
  std::vector<AddressRequest> address_requests_;
  std::vector<AddressAnswer> addresses_;
  std::vector<CloseTypeRequest> close_type_requests_;
  std::vector<CloseTypeAnswer> close_types_;
  std::vector<AddFavoriteRequest> add_favorite_requests_;
  std::vector<AddFavoriteAnswer> add_favorites_;
  std::vector<SaveFileRequest> save_file_requests_;
  std::vector<SaveFileAnswer> save_files_;
};

// For whole-process tests: appends each question as one JSON line to a file (with the answer it gets as
// "default") and answers with the default button; the input, address and close setting dialogs are
// logged as "input", "address", "close-type", "add-favorite" and "save-file" questions and answered with
// cancel. Installed
// by the program when PLAYDOCK_PROMPT_LOG names such a file.
class LoggingPrompter : public Prompter {
 public:
  explicit LoggingPrompter(std::string file) : file_(std::move(file)) {}
  MessageAnswer ShowMessage(const MessageRequest& request) override;
  InputAnswer AskInput(const InputRequest& request) override;
  AddressAnswer AskAddress(const AddressRequest& request) override;
  CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) override;
  AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) override;
  SaveFileAnswer AskSaveFile(const SaveFileRequest& request) override;

 private:
  void Append(const std::string& line) const;

  std::string file_;
};

const char* IconName(MessageIcon icon);
const char* ButtonsName(MessageButtons buttons);
const char* AnswerName(MessageAnswer answer);

}  // namespace playdock::platform
