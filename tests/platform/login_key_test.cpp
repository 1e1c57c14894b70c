#include "platform/login_key.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace playdock::platform {
namespace {

namespace fs = std::filesystem;

// The test runs twice: in the test session, whose bus has an unlocked keyring, and again where no
// session bus answers (PLAYDOCK_TEST_NO_SECRET_SERVICE, set by the build for the second run).
bool SessionHasSecretService() { return std::getenv("PLAYDOCK_TEST_NO_SECRET_SERVICE") == nullptr; }

class LoginKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SessionHasSecretService()) {
      setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    }
    setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
    old_mask_ = umask(0);  // whatever the person's umask, the key stays theirs alone
  }
  void TearDown() override {
    umask(old_mask_);
    ForgetLoginKeyInSecretService();
    unsetenv("XDG_CONFIG_HOME");
  }

  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }

  testing::TempDir dir_;
  mode_t old_mask_ = 0;
};

TEST_F(LoginKeyTest, IsMadeOnceKeptWhereTheSessionKeepsSecretsAndMadeAnewWhenGone) {
  const LoginKey first = ObtainLoginKey();
  EXPECT_TRUE(first.created);
  if (SessionHasSecretService()) {
    EXPECT_EQ(first.place, LoginKey::Place::kSecretService);
    EXPECT_TRUE(SecretServiceHoldsLoginKey());
    EXPECT_FALSE(fs::exists(LoginKeyFile())) << "a secret service keeps it: no file";
  } else {
    EXPECT_EQ(first.place, LoginKey::Place::kFile);
    EXPECT_EQ(Mode(LoginKeyFile()), 0600u);
    EXPECT_EQ(Mode(LoginKeyFile().parent_path()), 0700u);
  }

  const LoginKey again = ObtainLoginKey();
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.bytes, first.bytes);
  EXPECT_EQ(again.place, first.place);

  // Gone: the keyring was reset, or the key file deleted. A new key is made, which opens nothing of
  // what the old one sealed.
  if (SessionHasSecretService()) {
    ASSERT_TRUE(ForgetLoginKeyInSecretService());
  } else {
    fs::remove(LoginKeyFile());
  }
  const LoginKey renewed = ObtainLoginKey();
  EXPECT_TRUE(renewed.created);
  EXPECT_NE(renewed.bytes, first.bytes);
  EXPECT_EQ(ObtainLoginKey().bytes, renewed.bytes);
}

TEST_F(LoginKeyTest, AKeyFileLeftByARunWithoutSecretServiceIsUsedAndADamagedOneIsKeptAside) {
  fs::create_directories(LoginKeyFile().parent_path());
  std::ofstream(LoginKeyFile()) << std::string(64, 'a') << "\n";
  const LoginKey from_file = ObtainLoginKey();
  EXPECT_FALSE(from_file.created);
  EXPECT_EQ(from_file.place, LoginKey::Place::kFile);
  EXPECT_EQ(from_file.bytes[0], 0xAA);

  std::ofstream(LoginKeyFile()) << "not a key";
  const LoginKey made = ObtainLoginKey();
  EXPECT_TRUE(made.created);
  EXPECT_TRUE(fs::exists(LoginKeyFile().string() + ".damaged"));
  EXPECT_EQ(made.place, SessionHasSecretService() ? LoginKey::Place::kSecretService : LoginKey::Place::kFile);
}

}  // namespace
}  // namespace playdock::platform
