// Tests that embed host windows run with GTK initialised on the test's display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include "platform/x11_windows.h"
#include "tests/support/private_desktop.h"
#include "tests/support/process_watch.h"

int main(int argc, char** argv) {
  playdock::testing::RunOnAPrivateDesktop(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  playdock::testing::InstallProcessWatch();
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(&argc, &argv) == FALSE) {
    // Listing the tests needs no display; running them does, and each says so.
    return RUN_ALL_TESTS();
  }
  Gtk::Main::init_gtkmm_internals();
  playdock::platform::ToleratePeerWindowErrors();
  return RUN_ALL_TESTS();
}
