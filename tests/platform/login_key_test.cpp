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

// A key file left by a run without a secret service is the key: used from the file where none answers, and
// moved into the keyring where one does. A damaged file is kept aside, never overwritten.
TEST_F(LoginKeyTest, AKeyFileLeftByARunWithoutSecretServiceIsUsedAndADamagedOneIsKeptAside) {
  fs::create_directories(LoginKeyFile().parent_path());
  std::ofstream(LoginKeyFile()) << std::string(64, 'a') << "\n";
  const LoginKey from_file = ObtainLoginKey();
  EXPECT_FALSE(from_file.created);
  EXPECT_EQ(from_file.place,
            SessionHasSecretService() ? LoginKey::Place::kSecretService : LoginKey::Place::kFile);
  EXPECT_EQ(from_file.bytes[0], 0xAA);
  EXPECT_EQ(fs::exists(LoginKeyFile()), !SessionHasSecretService());

  fs::create_directories(LoginKeyFile().parent_path());
  std::ofstream(LoginKeyFile()) << "not a key";
  const LoginKey after = ObtainLoginKey();
  EXPECT_TRUE(fs::exists(LoginKeyFile().string() + ".damaged"));
  if (SessionHasSecretService()) {
    EXPECT_FALSE(after.created) << "the keyring holds the key";
    EXPECT_EQ(after.bytes, from_file.bytes);
  } else {
    EXPECT_TRUE(after.created);
    EXPECT_EQ(after.place, LoginKey::Place::kFile);
  }
}

// Where the key is taken from, or made: never anew while values are sealed and the secret service may
// still hold their key (late, locked); anew where the key is gone for good, said as such by the caller.
TEST(ChooseLoginKeyTest, AKeyIsMadeOnlyWhereNothingSealedCanBeLostByIt) {
  using S = KeyPlaces::Secret;
  const LoginKey::Bytes k{1};
  const struct {
    S secret;
    bool file;
    bool sealed;
    KeyChoice choice;
  } rows[] = {
      {S::kHasKey, false, true, KeyChoice::kUseSecret},
      {S::kHasKey, true, true, KeyChoice::kUseSecret},
      {S::kAnsweredWithout, true, true, KeyChoice::kMoveFileToSecret},
      {S::kAnsweredWithout, false, false, KeyChoice::kMakeInSecret},
      {S::kAnsweredWithout, false, true, KeyChoice::kMakeInSecret},  // reset: the caller tells
      {S::kLate, true, true, KeyChoice::kUseFile},
      {S::kLate, false, true, KeyChoice::kNoneNow},
      {S::kLate, false, false, KeyChoice::kMakeInFile},
      {S::kAbsent, true, true, KeyChoice::kUseFile},
      {S::kAbsent, false, false, KeyChoice::kMakeInFile},
      {S::kAbsent, false, true, KeyChoice::kMakeInFile},  // the key file was deleted: the caller tells
  };
  for (const auto& row : rows) {
    KeyPlaces found;
    found.secret = row.secret;
    if (row.secret == S::kHasKey) {
      found.secret_key = k;
    }
    if (row.file) {
      found.file_key = k;
    }
    EXPECT_EQ(ChooseLoginKey(found, row.sealed), row.choice)
        << static_cast<int>(row.secret) << " file " << row.file << " sealed " << row.sealed;
  }
}

// With values sealed, a key made anew says that the old one is gone; a key file beside a keyring moves into
// the keyring, or stays beside a keyring key of its own so that what either sealed opens.
TEST_F(LoginKeyTest, AKeyFoundInTwoPlacesOpensWhatEitherSealedAndALostOneIsSaid) {
  const auto write_file = [](char digit) {
    fs::create_directories(LoginKeyFile().parent_path());
    std::ofstream(LoginKeyFile()) << std::string(64, digit) << "\n";
  };
  if (!SessionHasSecretService()) {
    // Only a file: deleted while values are sealed, the new key says the old one is gone.
    write_file('b');
    EXPECT_FALSE(ObtainLoginKey(true).replaced_lost);
    fs::remove(LoginKeyFile());
    const LoginKey renewed = ObtainLoginKey(true);
    EXPECT_TRUE(renewed.created);
    EXPECT_TRUE(renewed.replaced_lost);
    return;
  }
  // A file left by a run while the keyring was away moves into the keyring.
  write_file('b');
  const LoginKey moved = ObtainLoginKey(true);
  EXPECT_EQ(moved.place, LoginKey::Place::kSecretService);
  EXPECT_EQ(moved.bytes[0], 0xBB);
  EXPECT_FALSE(moved.created);
  EXPECT_FALSE(fs::exists(LoginKeyFile())) << "kept by the keyring alone";
  EXPECT_TRUE(SecretServiceHoldsLoginKey());

  // A file of another key beside the keyring's: both open, the keyring's seals.
  write_file('c');
  const LoginKey both = ObtainLoginKey(true);
  EXPECT_EQ(both.bytes[0], 0xBB);
  ASSERT_EQ(both.others.size(), 1u);
  EXPECT_EQ(both.others[0][0], 0xCC);
  fs::remove(LoginKeyFile());

  // The keyring reset while values are sealed: a new key, said to be one.
  ASSERT_TRUE(ForgetLoginKeyInSecretService());
  const LoginKey renewed = ObtainLoginKey(true);
  EXPECT_TRUE(renewed.created);
  EXPECT_TRUE(renewed.replaced_lost);
  EXPECT_NE(renewed.bytes, moved.bytes);
}

}  // namespace
}  // namespace playdock::platform
