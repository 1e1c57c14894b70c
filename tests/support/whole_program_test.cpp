/*
 * Runs the built program against one demo site shared by the tests of a suite. SetUpTestSuite
 * starts the site and fetches its key before the first SetUp hands both to that test's own user;
 * TearDownTestSuite stops the site.
 */
#include "tests/support/whole_program_test.h"

#include <cstdlib>

#include "tests/support/test_database.h"

namespace playdock::testing {

std::unique_ptr<DemoSiteProcess> WholeProgramTest::site_;
std::string WholeProgramTest::key_;

void WholeProgramTest::SetUpTestSuite() {
  site_ = std::make_unique<DemoSiteProcess>(PLAYDOCK_APP_DIR);
  // The cut to 64 characters keeps a line end after the key out of PLAYDOCK_UPDATE_KEY.
  key_ = RunAndCapture({BuiltProgram("playdock-demo-site").string(), "--print-key"}).output.substr(0, 64);
}

void WholeProgramTest::TearDownTestSuite() { site_.reset(); }

void WholeProgramTest::SetUp() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "these tests need a display; run them under Xvfb";
  MakeDeliveredDatabase(folder_.Path());
  user_.Set("PLAYDOCK_UPDATE", site_->Base());
  user_.Set("PLAYDOCK_UPDATE_KEY", key_);
}

void WholeProgramTest::PrepareForAPerson() {
  user_.Set("PLAYDOCK_SITE", site_->Base());
  user_.Set("PLAYDOCK_PROMPT_LOG", "");
  // A failed ASSERT leaves just this helper; the calling test goes on unless it checks for the
  // failure.
  auto reg = StartProgram(user_, BuiltProgram("playdock"), {"-REGSERVER"}, folder_.Path());
  ASSERT_EQ(WaitForExit(reg, std::chrono::seconds(20)), 0);
}

void WholeProgramTest::CloseMiniWindow(AccessibilityTree& tree, pid_t pid) {
  using Tree = AccessibilityTree;
  const Tree::Target window{"frame", "迷你主页", Tree::By::kName, {}};
  const Tree::Target close{"push button", "btnSysClose", Tree::By::kId, "迷你主页", false, "frame"};
  ASSERT_TRUE(tree.WaitForShowing(pid, window, std::chrono::seconds(30))) << "no mini homepage";
  ASSERT_TRUE(tree.Act(pid, close, std::chrono::seconds(5)));
  // Find gets no waiting time, as WaitUntil repeats it.
  ASSERT_TRUE(WaitUntil([&] { return !tree.Find(pid, window, std::chrono::milliseconds(0)); },
                        std::chrono::seconds(10)))
      << "the mini homepage stays";
}

}  // namespace playdock::testing
