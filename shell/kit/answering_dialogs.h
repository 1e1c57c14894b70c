#pragma once

#include <functional>
#include <vector>

#include "platform/answer_queue.h"
#include "platform/prompts.h"
#include "shell/kit/shell_dialogs.h"

namespace playdock::shell {

// For tests: records every dialog the shell opens and answers the questions from queues, falling back to
// cancel. For the account manager and the organiser, what the person does in them can be queued.
class ScriptedShellDialogs : public ShellDialogs {
 public:
  AddressAnswer AskAddress(const AddressRequest& request) override;
  CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) override;
  AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) override;
  void RunAccountManager(const AccountManagerRequest& request) override;
  void OrganizeFavorites(const OrganizeFavoritesRequest& request) override;

  void QueueAddress(AddressAnswer answer) { addresses_.Queue(std::move(answer)); }
  void QueueCloseType(CloseTypeAnswer answer) { close_types_.Queue(answer); }
  void QueueAddFavorite(AddFavoriteAnswer answer) { add_favorites_.Queue(std::move(answer)); }
  void QueueOrganizing(std::function<void(const OrganizeFavoritesRequest&)> done) {
    organizers_.Queue(std::move(done));
  }
  const std::vector<AddressRequest>& AddressRequests() const { return addresses_.Requests(); }
  const std::vector<CloseTypeRequest>& CloseTypeRequests() const { return close_types_.Requests(); }
  const std::vector<AddFavoriteRequest>& AddFavoriteRequests() const { return add_favorites_.Requests(); }
  const std::vector<AccountManagerRequest>& AccountManagerRequests() const {
    return account_managers_.Requests();
  }

 private:
  platform::AnswerQueue<AddressRequest, AddressAnswer> addresses_;
  platform::AnswerQueue<CloseTypeRequest, CloseTypeAnswer> close_types_;
  platform::AnswerQueue<AddFavoriteRequest, AddFavoriteAnswer> add_favorites_;
  platform::AnswerQueue<AccountManagerRequest, std::function<void(const AccountManagerRequest&)>>
      account_managers_;
  platform::AnswerQueue<OrganizeFavoritesRequest, std::function<void(const OrganizeFavoritesRequest&)>>
      organizers_;
};

// For whole-process tests: the questions go to the prompt log beside the messages, as "address",
// "close-type" and "add-favorite" questions, and are answered with cancel; the account manager and the
// organiser are the real ones, which the tests drive.
class LoggingShellDialogs : public ShellDialogs {
 public:
  LoggingShellDialogs(const platform::LoggingPrompter& log, ShellDialogs& windows)
      : log_(log), windows_(windows) {}
  AddressAnswer AskAddress(const AddressRequest& request) override;
  CloseTypeAnswer AskCloseType(const CloseTypeRequest& request) override;
  AddFavoriteAnswer AskAddFavorite(const AddFavoriteRequest& request) override;
  void RunAccountManager(const AccountManagerRequest& request) override {
    windows_.RunAccountManager(request);
  }
  void OrganizeFavorites(const OrganizeFavoritesRequest& request) override {
    windows_.OrganizeFavorites(request);
  }

 private:
  const platform::LoggingPrompter& log_;
  ShellDialogs& windows_;
};

}  // namespace playdock::shell
