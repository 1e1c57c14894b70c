#pragma once

#include <sigc++/signal.h>

#include <cstdint>
#include <optional>
#include <string>

#include "shell/tabs/tab_strip.h"
#include "store/database.h"

namespace playdock::shell {

// The two navigation-bar buttons that put the active tab's page into the catalogue; the second goes on to
// capture the page's login form for a new account.
class PageToCatalogue {
 public:
  PageToCatalogue(store::Database& db, TabStrip& tabs) : db_(db), tabs_(tabs) {}

  // An address was added (the trees reload).
  sigc::signal<void()>& signal_catalogue_changed() { return catalogue_changed_; }
  // The account manager is wanted in capture mode for an address id.
  sigc::signal<void(bool, std::string)>& signal_account_manager() { return account_manager_; }

  void btnAddListClick();
  void btnSaveFormClick();

 private:
  // Asks where the page goes and inserts it; the new address id, or nothing when cancelled or refused
  // (a refused insert is told with `failure_text`, as an error or a notice).
  std::optional<std::string> SavePage(std::int32_t tab_handle, const std::string& game_id,
                                      const char* failure_text, bool failure_is_error);

  store::Database& db_;
  TabStrip& tabs_;
  sigc::signal<void()> catalogue_changed_;
  sigc::signal<void(bool, std::string)> account_manager_;
};

}  // namespace playdock::shell
