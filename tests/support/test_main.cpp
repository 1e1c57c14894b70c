// The entry of every test program that needs no toolkit. Those that start shells or need a display or a
// keyring are built with PLAYDOCK_TEST_ON_DESKTOP and run on a private desktop.
#include <gtest/gtest.h>

#include "tests/support/private_desktop.h"
#include "tests/support/process_watch.h"

int main(int argc, char** argv) {
#ifdef PLAYDOCK_TEST_ON_DESKTOP
  playdock::testing::RunOnAPrivateDesktop(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  playdock::testing::InstallProcessWatch();
  return RUN_ALL_TESTS();
}
