// The entry of every test program that needs no display.
#include <gtest/gtest.h>

#include "tests/support/process_watch.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  playdock::testing::InstallProcessWatch();
  return RUN_ALL_TESTS();
}
