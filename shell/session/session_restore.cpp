#include "shell/session/session_restore.h"

#include <glibmm/main.h>

#include <exception>
#include <iostream>

#include "platform/prompts.h"
#include "platform/web_origin.h"

namespace playdock::shell {

std::string RestoringText(std::size_t opened, std::size_t count) {
  return "正在恢复 " + std::to_string(opened) + "/" + std::to_string(count);
}

void SessionRestore::Begin() {
  bool crashed = false;
  bool restore_setting = true;
  try {
    crashed = store::ReadSessionRunning(db_);
    restore_setting = store::ReadRestoreSession(db_);
    session_ = store::ReadSession(db_);
    store::WriteSessionRunning(db_, true);
  } catch (const store::DatabaseError& error) {
    std::cerr << "playdock: the last session could not be read: " << error.what() << '\n';
    session_ = {};
  }
  refused_ = session_.refused_urls;
  const bool restore =
      !session_.tabs.empty() &&
      (crashed ? platform::ShowMessage(kAskRestoreText, "提示", platform::MessageIcon::kQuestion,
                                       platform::MessageButtons::kYesNo) == platform::MessageAnswer::kYes
               : restore_setting);
  if (!restore) {
    session_ = {};
    ShowRefused();
    keeper_.Resume();
    return;
  }
  // The active tab first, so the player sees it at once; then the rest in order.
  if (session_.active >= 0 && static_cast<std::size_t>(session_.active) < session_.tabs.size()) {
    order_.push_back(static_cast<std::size_t>(session_.active));
  }
  for (std::size_t i = 0; i < session_.tabs.size(); ++i) {
    if (order_.empty() || order_.front() != i) {
      order_.push_back(i);
    }
  }
  opened_.assign(session_.tabs.size(), std::nullopt);
  next_index_ = 0;
  OpenNext();
}

void SessionRestore::OpenNext() {
  next_.disconnect();
  if (next_index_ >= order_.size()) {
    Done();
    return;
  }
  const std::size_t index = order_[next_index_++];
  const store::SessionTab& kept = session_.tabs[index];
  status_.ShowText(RestoringText(next_index_, order_.size()));
  // A protected tab comes back behind the others: showing it would pass by its password.
  const bool activate = static_cast<int>(index) == session_.active && kept.password_hash.empty();
  try {
    N_TRzTabSheet* opened = opener_.RestoreTab(kept, activate);
    // The open served other events: the tab may be gone already.
    const std::optional<TabId> id = opened != nullptr ? std::optional(opened->Id()) : std::nullopt;
    if (id && tabs_.Find(*id) != nullptr) {
      N_TRzTabSheet& tab = *opened;
      opened_[index] = *id;
      Apply(tab, kept);
      Place(tab, index);
      // The page's own status line has spoken meanwhile (the open and the tab's settings served its
      // events): the count is shown again until the next one.
      status_.ShowText(RestoringText(next_index_, order_.size()));
      tab_restored_.emit(tab);
    }
  } catch (const std::exception& error) {
    // One page that does not come back keeps none of the others from it.
    std::cerr << "playdock: a page of the last session did not open: " << error.what() << '\n';
  }
  if (next_index_ >= order_.size()) {
    Done();
    return;
  }
  // The next one once the window has drawn and answered what is waiting.
  next_ = Glib::signal_idle().connect([this] {
    OpenNext();
    return false;
  });
}

void SessionRestore::Apply(N_TRzTabSheet& tab, const store::SessionTab& kept) {
  TabState& state = tab.State();
  if (!kept.caption.empty()) {
    tab.SetHint(kept.caption);
    FitTabCaption(tab);
  }
  state.AllowChangeCaption = !kept.caption_fixed;
  state.TabLocked = kept.locked;
  if (!kept.password_hash.empty()) {
    state.TabPassword.Restore(kept.password_hash);
  }
  if (kept.refresh_ms > 0) {
    tab.SetRefreshInterval(static_cast<unsigned>(kept.refresh_ms));
  }
  state.Muted = kept.muted;
}

void SessionRestore::Place(N_TRzTabSheet& tab, std::size_t index) {
  for (std::size_t before = index; before-- > 0;) {
    if (N_TRzTabSheet* neighbour = opened_[before] ? tabs_.Find(*opened_[before]) : nullptr) {
      tabs_.MoveTab(tab, tabs_.IndexOf(*neighbour) + 1);
      return;
    }
  }
  for (std::size_t after = index + 1; after < opened_.size(); ++after) {
    if (N_TRzTabSheet* neighbour = opened_[after] ? tabs_.Find(*opened_[after]) : nullptr) {
      tabs_.MoveTab(tab, tabs_.IndexOf(*neighbour));
      return;
    }
  }
}

void SessionRestore::ShowRefused() {
  // A kept page at a local file or a script address is not opened (it would run with the account's login
  // or read the player's files); the player is told which.
  if (!refused_.empty()) {
    status_.ShowText(platform::kRefusedAddressText + refused_.front());
    refused_.clear();
  }
}

void SessionRestore::Stop() {
  next_.disconnect();
  order_.clear();
}

void SessionRestore::Done() {
  next_.disconnect();
  if (status_.Text().rfind("正在恢复", 0) == 0) {
    status_.ShowText("");
  }
  ShowRefused();
  session_ = {};
  order_.clear();
  keeper_.Resume();
  done_.emit();
}

}  // namespace playdock::shell
