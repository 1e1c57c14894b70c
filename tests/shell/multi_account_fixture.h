#pragma once

// Several accounts of one game in the shell's real main window, with real hosts and the demo site's games.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/server/t_web_control.h"
#include "shell/accounts/login_data.h"
#include "shell/window/main_window.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/catalogue_queries.h"
#include "tests/host/host_fixture.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/test_database.h"

namespace playdock::testing {

using shell::N_TRzTabSheet;
using startup::kUserShellFolders;

class MultiAccountTest : public WithDemoSite<HostTest> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    window_.reset();  // the shell's own main window is the one hosts watch
    startup::ProfileRedirection::ClearProfileRoot();
    db_.Open(MakeDeliveredDatabase(ProgramFolder()));
    game_ = {store::InsertGame(db_, "星辰战纪", store::kCategoryWebGame), "星辰战纪", "", "", "", 0};
    const std::string url = Site().Base() + "/games/stellar/?zone=1";
    node_ = {store::InsertAddress(db_, game_.id, "一区", url), "一区", "", url, game_.id, 1};
    account_a_ = AddAccount("A", "pa");
    account_b_ = AddAccount("B", "pb");
    registry_.Write(kUserShellFolders, "Cookies", cookies_);
    registry_.Write(kUserShellFolders, "Cache", cache_);
    StartShell();
  }

  void TearDown() override {
    StopShell();
    HostTest::TearDown();
  }

  std::string AddAccount(const std::string& name, const std::string& password) {
    const std::string id = store::InsertAccount(db_, node_.id, name, "VelkorCache\\" + name);
    store::InsertAccountField(db_, id, "user", shell::EncryptValue(name, shell::LoginDataPassword()));
    store::InsertAccountField(db_, id, "pwd", shell::EncryptValue(password, shell::LoginDataPassword()));
    return id;
  }

  void StartShell() {
    main_ = std::make_unique<shell::TFrmMultOpenApp>(db_);
    main_->SetShowMiniWindow(false);
    main_->set_default_size(1000, 700);
    main_->show();
    WaitFor([&] { return main_->get_realized(); }, std::chrono::seconds(5));
  }

  // Closing the program: every tab goes, and with the last tab of each host the host ends.
  void StopShell() {
    main_.reset();
    for (const pid_t pid : hosts_seen_) {
      EXPECT_TRUE(WaitFor([&] { return HasEnded(pid); }, std::chrono::seconds(10)))
          << "host " << pid << " lingers";
    }
    hosts_seen_.clear();
  }

  N_TRzTabSheet& Open(const std::string& account_id) {
    N_TRzTabSheet& tab = *main_->Opener().OpenGame(node_, &game_, account_id);
    hosts_seen_.insert(tab.WebControl().HostPid());
    // Whatever happened inside, the user's settings are back as they were, types included.
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cookies"), cookies_);
    EXPECT_EQ(registry_.Read(kUserShellFolders, "Cache"), cache_);
    return tab;
  }

  static bool WaitForHint(N_TRzTabSheet& tab, const std::string& hint) {
    return WaitFor([&] { return tab.Hint() == hint; });
  }

  // The host answers within a second; on a loaded machine a read may miss that, and is then asked again.
  static std::string FieldValue(N_TRzTabSheet& tab, const std::string& name) {
    std::vector<host::WebInput> inputs;
    for (int attempt = 0;; ++attempt) {
      try {
        inputs = tab.WebControl().WebInputs(tab.TabHandle());
        break;
      } catch (const host::WebControlError& error) {
        const std::string what = error.what();
        if (attempt == 4 || (what != "Timeout was reached" && what != host::kPageBusyText)) {
          throw;
        }
      }
    }
    for (const auto& input : inputs) {
      if (input.name == name) {
        return input.value;
      }
    }
    return "<none>";
  }

  std::filesystem::path ProfileRoot() const { return startup::ProfileRedirection::ProfileRoot(); }

  store::Database db_;
  shell::TreeNodeRecord game_;
  shell::TreeNodeRecord node_;
  std::string account_a_;
  std::string account_b_;
  platform::UserRegistry registry_ = platform::UserRegistry::ForCurrentUser();
  const platform::RegistryValue cookies_{platform::RegistryValueType::kExpandString,
                                         "%USERPROFILE%\\Cookies"};
  const platform::RegistryValue cache_{platform::RegistryValueType::kExpandString,
                                       "%USERPROFILE%\\Local Settings\\Temporary Internet Files"};
  std::unique_ptr<shell::TFrmMultOpenApp> main_;
  std::set<pid_t> hosts_seen_;
};

}  // namespace playdock::testing
