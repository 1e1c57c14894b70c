#include "app/entry.h"

#include <gtk/gtk.h>

#include <gtkmm/main.h>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/private_files.h"
#include "host/client/spare_host.h"
#include "host/contract/web_control_class.h"
#include "host/server/host_role.h"
#include "host/server/t_web_control.h"
#include "platform/class_registry.h"
#include "platform/data_layout.h"
#include "platform/display_setup.h"
#include "platform/file_ops.h"
#include "platform/named_mutex.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/start_trace.h"
#include "platform/user_registry.h"
#include "platform/x11_windows.h"
#include "shell/kit/answering_dialogs.h"
#include "shell/window/app_upgrade.h"
#include "shell/window/main_window.h"
#include "startup/delivered_database.h"
#include "startup/exception_handler.h"
#include "startup/gtk_prompter.h"
#include "startup/registration.h"
#include "startup/roles.h"
#include "startup/stale_processes.h"
#include "store/data_module.h"
#include "store/database_care.h"

namespace playdock::app {
namespace {

using namespace startup;

// Questions go to the screen, or to a file for whole-process tests that answer them.
std::unique_ptr<platform::Prompter> MakePrompter() {
  if (const char* log = std::getenv("PLAYDOCK_PROMPT_LOG"); log != nullptr && *log != '\0') {
    return std::make_unique<platform::LoggingPrompter>(log);
  }
  return std::make_unique<GtkPrompter>();
}

// "REGSERVER" / "UNREGSERVER": write or remove the host class's registration, then end.
int ChangeRegistration(const StartOptions& options) {
  auto registry = platform::UserRegistry::ForCurrentUser();
  try {
    if (options.register_server) {
      platform::RegisterLocalServer(registry, host::WebControlClass(), platform::ExecutablePath().string());
    } else {
      platform::UnregisterLocalServer(registry, host::WebControlClass());
    }
  } catch (const std::exception& error) {
    if (options.register_server) {
      platform::ShowMessage(error.what(), "", platform::MessageIcon::kError);
      return 1;
    }
    // Removing what cannot be removed leaves nothing to report.
  }
  return 0;
}

// Hosts are started from this user's registration of the host class. A user's first start (a program
// folder started directly, a package's menu entry) finds none, and another copy of the program may have
// registered itself since: either way this program registers itself, for this user only. Said when that
// fails, since no page could open.
void EnsureHostRegistration() {
  auto registry = platform::UserRegistry::ForCurrentUser();
  const std::string self = platform::ExecutablePath().string();
  try {
    if (platform::FindLocalServer(registry, host::WebControlClass().class_id) != self) {
      platform::RegisterLocalServer(registry, host::WebControlClass(), self);
    }
  } catch (const std::exception& error) {
    platform::ShowMessage(std::string(kRegistrationFailedText) + error.what(), "错误",
                          platform::MessageIcon::kError);
  }
}

int RunShellRole(int argc, char** argv, const StartOptions& options) {
  platform::MarkStart("main");
  platform::NamedMutex::Outcome outcome;
  const auto single_instance = platform::NamedMutex::Create(kSingleInstanceMutexName, outcome);
  if (outcome == platform::NamedMutex::Outcome::kAlreadyExists) {
    platform::ShowMessage("程序已经有一个启动实例（程序已经运行或正在关闭）", "错误",
                          platform::MessageIcon::kError);
    return 0;
  }

  // Hosts left behind by a shell that did not end normally.
  EndStaleProcesses(kProgramFileName);
  // Its hosts say whose they are, even where the launcher that forked them has died.
  NameShellForChildren();

  if (options.register_server || options.unregister_server) {
    return ChangeRegistration(options);
  }

  platform::MarkStart("single-instance");
  platform::SetApplicationTitle(kApplicationTitle);
  g_set_application_name(kApplicationTitle);
  platform::KeepEglDriversOut();
  // Tabs embed host windows by their X11 ids, which only the X11 backend has.
  gdk_set_allowed_backends("x11");
  bool display_open = false;
  {
    const platform::DisplayWithoutGl without_gl;
    display_open = gtk_init_check(&argc, &argv) != FALSE;
  }
  if (!display_open) {
    std::cerr << "playdock: cannot open the display\n";
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  platform::ToleratePeerWindowErrors();
  platform::MarkStart("display");
  EnsureHostRegistration();

  // An installed program's first start: the user's database is made from the delivered one, in the
  // program folder of a portable program and in the user's data folder of a packaged one.
  const platform::DataLayout& layout = platform::ProgramLayout();
  const std::filesystem::path database = layout.data_folder / store::kDatabaseFileName;
  if (!layout.portable) {
    try {
      platform::CreatePrivateFolders(layout.data_folder);
    } catch (const std::exception&) {
      // Not made: opening the database says so below.
    }
  }
  PutDeliveredDatabaseInPlace(platform::ProgramFolder(), database);
  MakeUserFilesPrivate(layout, database);
  // A damaged database is never used as it is: kept aside, and the last good copy (or what still reads)
  // takes its place, said in a box.
  const store::DatabaseRecovery recovery = store::RecoverDatabase(
      database, store::DatabaseBackups(store::BackupFolderOf(database)), std::chrono::system_clock::now());
  if (const auto told = store::RecoveryMessage(recovery)) {
    platform::ShowMessage(*told, "提示", platform::MessageIcon::kWarning);
  }
  store::TData data(database);
  if (!data.DataModuleCreate()) {
    // Start-up goes on: every later statement fails, and each caller deals with that.
    platform::ShowMessage("初始化本地数据失败！", "提示", platform::MessageIcon::kError);
  } else if (!store::CanWriteDatabase(database)) {
    platform::ShowMessage(
        std::string(store::kDatabaseReadOnlyText) + platform::PathText(std::filesystem::absolute(database)),
        "提示", platform::MessageIcon::kWarning);
  }
  platform::MarkStart("database");

  // The updater runs at every start, before the window shows; the shell waits for it.
  if (!shell::actAppUpgradeExecute(platform::ProgramFolder(), PLAYDOCK_VERSION)) {
    return 0;
  }
  platform::MarkStart("updater");

  shell::TFrmMultOpenApp main_window(data.FDatabase,
                                     [] { return std::make_unique<host::TWebControl>(nullptr, nullptr); });
  platform::MarkStart("window-built");  // the catalogue is loaded with it
  // From here on, questions appear over the main window (unless a test answers them from a log).
  platform::Prompter& previous = platform::CurrentPrompter();
  std::optional<shell::LoggingShellDialogs> logged_dialogs;
  if (const auto* log = dynamic_cast<platform::LoggingPrompter*>(&previous); log != nullptr) {
    logged_dialogs.emplace(*log, main_window.Dialogs());
    shell::SetShellDialogs(&*logged_dialogs);
  } else {
    platform::SetPrompter(&main_window.Dialogs());
    shell::SetShellDialogs(&main_window.Dialogs());
  }
  main_window.signal_draw().connect(
      [](const Cairo::RefPtr<Cairo::Context>&) {
        platform::MarkStart("window-shown");
        return false;
      },
      false);
  main_window.show();
  // On the screen before the homepage's host starts: the calls that start it serve nothing else.
  while (gtk_events_pending() != FALSE) {
    gtk_main_iteration_do(FALSE);
  }
  main_window.Start();
  // Opens from now on find a host already started.
  host::SpareHost::ForProcess().Keep(main_window.WindowHandle());
  if (!main_window.Exit().Halting()) {
    gtk_main();
  }
  host::SpareHost::ForProcess().Discard();
  shell::SetShellDialogs(nullptr);
  platform::SetPrompter(&previous);
  return 0;
}

}  // namespace

int RunPlaydock(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const StartOptions options = ParseCommandLine(arguments);

  const auto prompter = MakePrompter();
  platform::SetPrompter(prompter.get());
  InstallApplicationExceptionHandler();

  int exit_code = 1;
  try {
    exit_code =
        options.role == Role::kHost ? host::RunHostRole(argc, argv) : RunShellRole(argc, argv, options);
  } catch (const std::exception& error) {
    std::cerr << "playdock: " << error.what() << '\n';
  }
  platform::SetPrompter(nullptr);
  return exit_code;
}

}  // namespace playdock::app
