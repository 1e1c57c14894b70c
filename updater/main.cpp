// The updater:  uplift [INSTALLED_VERSION]
// Refreshes the catalogue, then installs what the signed update manifest says has changed. Started by
// the shell with its version at every start; without a version it waits for "升级".
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/data_layout.h"
#include "platform/display_setup.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "startup/exception_handler.h"
#include "startup/gtk_prompter.h"
#include "startup/stale_processes.h"
#include "store/data_module.h"
#include "store/database.h"
#include "updater/frm_uplift.h"

int main(int argc, char** argv) {
  using namespace playdock;
  // What the updater writes into the program folder (the catalogue, new files) is for this user alone.
  umask(077);
  gdk_set_allowed_backends("x11");
  bool display_open = false;
  {
    const platform::DisplayWithoutGl without_gl;
    display_open = gtk_init_check(&argc, &argv) != FALSE;
  }
  if (!display_open) {
    std::cerr << "uplift: cannot open the display\n";
    return 1;
  }
  Gtk::Main::init_gtkmm_internals();
  platform::SetApplicationTitle("客户端升级");
  std::unique_ptr<platform::Prompter> prompter;
  if (const char* log = std::getenv("PLAYDOCK_PROMPT_LOG"); log != nullptr && *log != '\0') {
    prompter = std::make_unique<platform::LoggingPrompter>(log);
  } else {
    prompter = std::make_unique<startup::GtkPrompter>();
  }
  platform::SetPrompter(prompter.get());
  startup::InstallApplicationExceptionHandler();

  store::Database FDataBase;
  const platform::DataLayout& layout = platform::ProgramLayout();
  try {
    // The user's own database: in the current folder of a portable program, in the user's data folder of
    // a packaged one.
    FDataBase.Open(layout.data_folder / store::kDatabaseFileName);
  } catch (const store::DatabaseError&) {
    // Not there (yet): the sync leaves the catalogue alone.
  }
  updater::UpliftEnvironment environment;
  environment.folder = platform::ProgramFolder();
  environment.packaged = !layout.portable;
  environment.base = platform::SettingValue(platform::Setting::kUpdate);
  environment.public_key_hex = platform::SettingValue(platform::Setting::kUpdateKey);
  environment.db = &FDataBase;
  environment.end_processes = [](std::string_view name) { return startup::EndStaleProcesses(name); };
  environment.open_file = [](const std::filesystem::path& file) {
    GFile* target = g_file_new_for_path(file.c_str());
    char* uri = g_file_get_uri(target);
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
    g_free(uri);
    g_object_unref(target);
  };

  updater::TFrmUplift form(environment, argc > 1 ? argv[1] : "");
  form.signal_hide().connect([] { gtk_main_quit(); });
  form.show();
  gtk_main();
  platform::SetPrompter(nullptr);
  return 0;
}
