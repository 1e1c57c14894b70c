#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/accessibility.h"
#include "tests/support/demo_site_process.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {

// The base of tests that start the real program: a private user, a program folder holding the delivered
// database, and the demo site as the update server offering exactly the built program folder, so that every
// start finds itself up to date.
class WholeProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static DemoSiteProcess& Site() { return *site_; }

  // For a person's session: the demo site as the maker's web site, the real dialogs instead of a prompt log,
  // and the program registered as the browser host (as its installer does).
  void PrepareForAPerson();

  // The mini homepage comes up about two seconds after the start, in front of the main window and with
  // the keyboard: a person who works in the main window closes it first, as this does.
  static void CloseMiniWindow(AccessibilityTree& tree, pid_t pid);

  ProgramUser user_;
  TempDir folder_;  // the program folder the program is started in

 private:
  static std::unique_ptr<DemoSiteProcess> site_;
  static std::string key_;
};

}  // namespace playdock::testing
