#include "shell/window/exit_cleanup.h"

#include <set>

#include "platform/file_ops.h"
#include "platform/main_loop.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "startup/profile.h"
#include "store/account_queries.h"

namespace playdock::shell {

bool ExitCleanup::actAppHaltExecute(Gtk::Window& window) {
  if (halting_) {
    return false;
  }
  halting_ = true;
  window.hide();
  keys_.Unregister();
  ReleaseTabs();
  DeleteScratchData(platform::ProgramFolder(), startup::ProfileRedirection::ProfileRoot(),
                    [this](const std::string& folder) { return UsedByAccount(folder); });
  return true;
}

void ExitCleanup::ReleaseTabs() {
  std::set<std::shared_ptr<host::WebControlClient>> clients;
  for (int index = 0; index < tabs_.Count(); ++index) {
    if (N_TRzTabSheet* tab = tabs_.At(index)) {
      if (auto client = tab->SharedWebControl(); client && client->Connected()) {
        clients.insert(std::move(client));
      }
    }
  }
  // A host that has stopped answering would hold the exit for ever: it is asked once, briefly, and
  // ended when it does not answer.
  std::vector<pid_t> hosts;
  for (const auto& client : clients) {
    hosts.push_back(client->HostPid());
    client->SetCallLimit(kHostAnswerLimit);
    try {
      client->WebCount();
    } catch (const host::WebControlError&) {
      client->Abandon();
    }
  }
  clients.clear();
  tabs_.CloseAll();
  // Released hosts end by themselves; one that does not within the limit is ended.
  const auto all_ended = [&hosts] {
    for (const pid_t pid : hosts) {
      if (platform::IsRunning(pid)) {
        return false;
      }
    }
    return true;
  };
  if (!platform::IterateUntil(all_ended, kHostEndLimit)) {
    for (const pid_t pid : hosts) {
      if (platform::IsRunning(pid)) {
        platform::TerminateProcess(pid);
      }
    }
  }
}

bool ExitCleanup::UsedByAccount(const std::string& stored_folder) {
  try {
    return store::UnusedCachePaths(db_, {stored_folder}).empty();
  } catch (const store::DatabaseError&) {
    // Without the accounts to tell them apart, every profile stays.
    return true;
  }
}

}  // namespace playdock::shell
