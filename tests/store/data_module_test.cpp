/*
 * Checks that the data module opens its database from the current directory, and that a missing
 * file makes it return false without creating one or prompting the user.
 */
#include "store/data_module.h"

#include <gtest/gtest.h>

#include "platform/prompts.h"
#include "store/settings_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::store {
namespace {

class DataModuleTest : public ::testing::Test {
 protected:
  // The scripted prompter records requests instead of showing them, and the working directory
  // moves to the temporary folder because the module is given no path.
  void SetUp() override {
    platform::SetPrompter(&prompter_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override {
    // Leaves the folder before dir_ is destroyed; the prompter is unset while prompter_ still
    // exists, so no dangling pointer stays behind.
    std::filesystem::current_path(previous_);
    platform::SetPrompter(nullptr);
  }
  platform::ScriptedPrompter prompter_;
  testing::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(DataModuleTest, AMissingFileFailsIsNotCreatedAndLeavesTheConnectionClosed) {
  TData data;
  EXPECT_FALSE(data.DataModuleCreate());
  EXPECT_TRUE(prompter_.Requests().empty()) << "the data layer shows nothing";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MultOpenApp.dat"));
  EXPECT_FALSE(data.FDatabase.IsOpen());
  EXPECT_THROW(ReadCloseType(data.FDatabase), DatabaseError);
}

TEST_F(DataModuleTest, TheDeliveredFileOpensFromTheCurrentDirectoryWithoutAMessage) {
  testing::MakeDeliveredDatabase(dir_.Path());
  TData data;
  EXPECT_TRUE(data.DataModuleCreate());
  EXPECT_TRUE(prompter_.Requests().empty());
  EXPECT_EQ(ReadCloseType(data.FDatabase), "-1");
}

}  // namespace
}  // namespace playdock::store
