/*
 * Checks that a named mutex has one holder at a time and is free again once the owning object is
 * destroyed, even while a child process started in the meantime still runs. Each test works in a
 * runtime folder of its own.
 */
#include "platform/named_mutex.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/processes.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

// GoogleTest builds a new fixture object for each test, so locks of one test cannot meet those of
// another. The folder is a member and therefore still exists when TearDown unsets the variable.
class NamedMutexTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1); }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
  testing::TempDir runtime_;
};

TEST_F(NamedMutexTest, SecondHolderOfANameIsRefusedUntilTheFirstLetsGo) {
  NamedMutex::Outcome outcome;
  auto first = NamedMutex::Create("6765A03E-E5BF-4E2E-9C53-E2A10B26D501", outcome);
  ASSERT_EQ(outcome, NamedMutex::Outcome::kCreated);
  ASSERT_NE(first, nullptr);

  auto second = NamedMutex::Create("6765A03E-E5BF-4E2E-9C53-E2A10B26D501", outcome);
  EXPECT_EQ(outcome, NamedMutex::Outcome::kAlreadyExists);
  EXPECT_EQ(second, nullptr);

  // The refusal above belongs to the one name: another name is granted while the first is still
  // held.
  auto other_name = NamedMutex::Create("another", outcome);
  EXPECT_EQ(outcome, NamedMutex::Outcome::kCreated);

  first.reset();
  auto third = NamedMutex::Create("6765A03E-E5BF-4E2E-9C53-E2A10B26D501", outcome);
  EXPECT_EQ(outcome, NamedMutex::Outcome::kCreated);
}

TEST_F(NamedMutexTest, ChildProcessesDoNotKeepTheMutex) {
  NamedMutex::Outcome outcome;
  auto holder = NamedMutex::Create("inherit-check", outcome);
  ASSERT_EQ(outcome, NamedMutex::Outcome::kCreated);
  // Started while the mutex is held and still asleep during the checks below: a lock descriptor
  // inherited by it would keep the lock after the reset.
  auto child = ChildProcess::Spawn({.argv = {"/bin/sleep", "5"}});
  holder.reset();
  // Asked before the next Create, which would take the lock itself.
  EXPECT_FALSE(testing::IsLockHeld(NamedMutex::LockFile("inherit-check")));
  auto again = NamedMutex::Create("inherit-check", outcome);
  EXPECT_EQ(outcome, NamedMutex::Outcome::kCreated);
  testing::Stop(child);
}

}  // namespace
}  // namespace playdock::platform
