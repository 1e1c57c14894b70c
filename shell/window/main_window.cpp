#include "shell/window/main_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "platform/paths.h"
#include "startup/accessible.h"

namespace playdock::shell {

TFrmMultOpenApp::TFrmMultOpenApp(store::Database& db)
    : tabs_(events_, [this] { return WindowHandle(); }),
      redirection_(platform::UserRegistry::ForCurrentUser()),
      opener_(db, tabs_, redirection_) {
  set_title(kMainWindowCaption);
  // The window class must be set before the window is realised; GTK keeps this call for exactly
  // that purpose even though it marks it deprecated.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(gobj(), kMainWindowClass, kMainWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  set_default_size(1024, 700);
  startup::SetAccessibleId(*this, kMainWindowClass);
  startup::ProfileRedirection::ClearProfileRoot();
  // Hosts write each page's thumbnail and whole-page picture into these folders of the program folder;
  // they do not make them.
  for (const char* folder : {"Temp", "WebImage"}) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(platform::ProgramFolder()) / folder, ignored);
  }
  BuildLayout();
  Wire();
}

// Each tab frees its browser before it goes, so its host can tell whether other tabs still need it.
TFrmMultOpenApp::~TFrmMultOpenApp() { tabs_.CloseAll(); }

void TFrmMultOpenApp::BuildLayout() {
  lblTitle.set_text(kMainWindowCaption);
  lblTitle.set_xalign(0);
  lblTitle.set_margin_start(8);
  startup::SetAccessibleId(lblTitle, "lblTitle");
  pnlMain.pack_start(lblTitle, Gtk::PACK_SHRINK);
  pnlMain.pack_start(tabs_.Widget(), Gtk::PACK_EXPAND_WIDGET);
  pnlMain.pack_start(status_.Widget(), Gtk::PACK_SHRINK);
  add(pnlMain);
  show_all_children();
}

// The map of the window: which part's news reaches which other part.
void TFrmMultOpenApp::Wire() {
  tabs_.signal_active_changed().connect(sigc::mem_fun(*this, &TFrmMultOpenApp::ShowActiveTitle));
}

std::int32_t TFrmMultOpenApp::WindowHandle() {
  realize();
  return static_cast<std::int32_t>(gdk_x11_window_get_xid(get_window()->gobj()));
}

void TFrmMultOpenApp::ShowActiveTitle(N_TRzTabSheet* active) {
  lblTitle.set_text(active != nullptr ? active->Hint() : kMainWindowCaption);
}

}  // namespace playdock::shell
