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
  void SetUp() override {
    platform::SetPrompter(&prompter_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    platform::SetPrompter(nullptr);
  }
  platform::ScriptedPrompter prompter_;
  testing::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(DataModuleTest, AMissingFileIsReportedNotCreatedAndLeavesTheConnectionClosed) {
  TData data;
  data.DataModuleCreate();
  ASSERT_EQ(prompter_.Requests().size(), 1u);
  const auto& message = prompter_.Requests().front();
  EXPECT_EQ(message.text, "初始化本地数据失败！");
  EXPECT_EQ(message.caption, "提示");
  EXPECT_EQ(message.icon, platform::MessageIcon::kError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MultOpenApp.dat"));
  EXPECT_FALSE(data.FDatabase.IsOpen());
  EXPECT_THROW(ReadCloseType(data.FDatabase), DatabaseError);
}

TEST_F(DataModuleTest, TheDeliveredFileOpensFromTheCurrentDirectoryWithoutAMessage) {
  testing::MakeDeliveredDatabase(dir_.Path());
  TData data;
  InstallDataModule(&data);
  data.DataModuleCreate();
  EXPECT_TRUE(prompter_.Requests().empty());
  EXPECT_EQ(ReadCloseType(Data().FDatabase), "-1");
  InstallDataModule(nullptr);
  EXPECT_THROW(Data(), std::logic_error);
}

}  // namespace
}  // namespace playdock::store
