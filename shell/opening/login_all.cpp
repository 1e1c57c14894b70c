#include "shell/opening/login_all.h"

#include <glibmm/main.h>

#include <exception>
#include <iostream>

#include "store/account_queries.h"

namespace playdock::shell {

std::string LoggingInText(std::size_t opened, std::size_t count) {
  return "正在登录 " + std::to_string(opened) + "/" + std::to_string(count);
}

void LoginAll::Start(const std::optional<ContextNode>& context) {
  if (!context) {
    return;
  }
  std::vector<store::TUser> accounts;
  try {
    accounts = store::SelectAccountsOfAddress(db_, context->node.id);
  } catch (const store::DatabaseError& error) {
    std::cerr << "playdock: the accounts of the address could not be read: " << error.what() << '\n';
    return;
  }
  const bool idle = !Running();
  if (idle) {
    done_count_ = 0;
    total_ = 0;
  }
  for (const auto& account : accounts) {
    queue_.push_back({*context, account.id});
    ++total_;
  }
  if (idle && !queue_.empty()) {
    OpenNext();
  }
}

N_TRzTabSheet* LoginAll::OpenTabOf(const std::string& account_id) {
  for (int i = 0; i < tabs_.Count(); ++i) {
    N_TRzTabSheet* tab = tabs_.At(i);
    if (tab != nullptr && tab->State().AccountId == account_id && !tab->PageLost()) {
      return tab;
    }
  }
  return nullptr;
}

void LoginAll::OpenNext() {
  next_.disconnect();
  if (queue_.empty()) {
    return;
  }
  const Login login = queue_.front();
  queue_.pop_front();
  ++done_count_;
  status_.ShowText(LoggingInText(done_count_, total_));
  try {
    if (N_TRzTabSheet* open = OpenTabOf(login.account_id)) {
      tabs_.ActivateTab(*open);  // already logged in there: not a second tab of the same account
    } else {
      opener_.OpenGame(login.context.node, &login.context.parent, login.account_id);
    }
  } catch (const std::exception& error) {
    // One account that does not open keeps none of the others from it.
    std::cerr << "playdock: an account did not open: " << error.what() << '\n';
  }
  // The page's own status line has spoken meanwhile: the count is shown again until the next one.
  if (!queue_.empty()) {
    status_.ShowText(LoggingInText(done_count_, total_));
    next_ = Glib::signal_idle().connect([this] {
      OpenNext();
      return false;
    });
    return;
  }
  if (status_.Text().rfind("正在登录", 0) == 0) {
    status_.ShowText("");
  }
  done_.emit();
}

void LoginAll::Stop() {
  next_.disconnect();
  queue_.clear();
}

}  // namespace playdock::shell
