#include "shell/window/exit_cleanup.h"

#include <signal.h>

#include <algorithm>
#include <set>

#include "platform/data_layout.h"
#include "platform/file_ops.h"
#include "platform/main_loop.h"
#include "platform/paths.h"
#include "platform/process_handle.h"
#include "startup/profile.h"
#include "store/account_queries.h"
#include "store/data_module.h"
#include "store/database_care.h"

namespace playdock::shell {

bool ExitCleanup::actAppHaltExecute(Gtk::Window& window) {
  if (halting_) {
    return false;
  }
  halting_ = true;
  window.hide();
  keys_.Unregister();
  ReleaseTabs();
  DeleteScratchData(platform::ProgramLayout().scratch_folder, startup::ProfileRedirection::ProfileRoot(),
                    [this](const std::string& folder) { return UsedByAccount(folder); });
  return true;
}

void ExitCleanup::BackUpData() {
  const std::filesystem::path database = platform::ProgramLayout().data_folder / store::kDatabaseFileName;
  store::DatabaseBackups(store::BackupFolderOf(database))
      .BackUpOncePerDay(db_, std::chrono::system_clock::now());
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
  // The engine's processes of a host notice its end only a moment later, and may still write into the
  // profile until then: the scratch data is deleted once they too have gone. They are found now, while
  // they are still the host's children.
  std::vector<platform::ProcessHandle> processes;
  for (const auto& client : clients) {
    for (platform::ProcessHandle& process : client->HostTree()) {
      processes.push_back(std::move(process));
    }
  }
  // A host that has stopped answering would hold the exit for ever: it is asked once, briefly, and
  // ended when it does not answer.
  for (const auto& client : clients) {
    client->SetCallLimit(kHostAnswerLimit);
    if (!client->Answers()) {
      client->Abandon();
    }
  }
  clients.clear();
  tabs_.CloseAll();
  // Released hosts end by themselves, and their engine's processes after them; what does not within
  // the limit is ended.
  const auto all_ended = [&processes] {
    return std::none_of(processes.begin(), processes.end(),
                        [](const platform::ProcessHandle& process) { return process.Running(); });
  };
  if (!platform::IterateUntil(all_ended, kHostEndLimit)) {
    for (const platform::ProcessHandle& process : processes) {
      process.Signal(SIGKILL);
    }
    platform::IterateUntil(all_ended, kHostEndLimit);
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
