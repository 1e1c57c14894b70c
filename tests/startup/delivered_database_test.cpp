#include "startup/delivered_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace playdock::startup {
namespace {

TEST(DeliveredDatabase, TheFirstStartMakesTheUsersDatabaseFromTheTemplateAndNoStartReplacesIt) {
  testing::TempDir program;
  testing::WriteFile(program / kDatabaseTemplateName, "delivered");
  const std::filesystem::path database = program / "MultOpenApp.dat";

  ASSERT_TRUE(PutDeliveredDatabaseInPlace(program.Path(), database));
  EXPECT_EQ(testing::ReadFile(database), "delivered");
  struct stat info {};
  ASSERT_EQ(stat(database.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The user's own from then on; a newer template (a reinstall) does not replace it.
  testing::WriteFile(database, "accounts");
  testing::WriteFile(program / kDatabaseTemplateName, "delivered again");
  EXPECT_TRUE(PutDeliveredDatabaseInPlace(program.Path(), database));
  EXPECT_EQ(testing::ReadFile(database), "accounts");

  // A build's folder has no template: nothing is made, and opening reports the missing file as before.
  testing::TempDir build;
  EXPECT_TRUE(PutDeliveredDatabaseInPlace(build.Path(), build / "MultOpenApp.dat"));
  EXPECT_FALSE(std::filesystem::exists(build / "MultOpenApp.dat"));
}

}  // namespace
}  // namespace playdock::startup
