#include "shell/window/main_window.h"

#include <atkmm/object.h>
#include <gtk/gtk.h>

namespace playdock::shell {

TFrmMultOpenApp::TFrmMultOpenApp() {
  set_title(kMainWindowCaption);
  // The window class must be set before the window is realised; GTK keeps this call for exactly
  // that purpose even though it marks it deprecated.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(gobj(), kMainWindowClass, kMainWindowClass);
  G_GNUC_END_IGNORE_DEPRECATIONS
  set_default_size(1024, 700);
  get_accessible()->set_name(kMainWindowCaption);
  add(pnlMain);
  show_all_children();
  maximize();
}

}  // namespace playdock::shell
