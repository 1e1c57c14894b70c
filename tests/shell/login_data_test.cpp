/*
 * Checks how an account's login fields are encrypted, stored, read back and split up for filling
 * in. The older form is a hex cipher under a short password; the newer one seals each value under
 * a key and ties it to its account and field. The database tests join the two: reading an account
 * opens either form and writes old values back sealed, so a second reading finds only sealed ones.
 * A value that cannot be opened makes the whole account unreadable instead of giving a wrong text.
 * The last tests cover the splitting of the joined login text and the rounding of load progress.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "shell/accounts/account_book.h"
#include "shell/accounts/crypt_lib.h"
#include "shell/accounts/login_data.h"
#include "shell/accounts/login_info.h"
#include "shell/accounts/login_seal.h"
#include "shell/tabs/web_events.h"
#include "store/account_queries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_database.h"

namespace playdock::shell {
namespace {

// Because 131 is odd, the values repeat only after 256 bytes. The text starts 7, 138, 13 (269 -
// 256), and from 256 bytes on it holds zero bytes and bytes above 127 as well.
std::string Bytes(std::size_t length) {
  std::string text(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    text[i] = static_cast<char>((i * 131 + 7) % 256);  // every byte value, in no simple order
  }
  return text;
}

TEST(CryptLib, RoundTripsEveryLengthAroundTheBlockSizeAsUpperCaseHex) {
  const auto upper_hex = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
  };
  // The lengths lie just below, at and just above 32768, and 65537 is two such blocks and one
  // byte. A state carried wrongly from one block to the next would show in the longer ones.
  for (const std::size_t length : {0u, 1u, 2u, 32767u, 32768u, 32769u, 65537u}) {
    const std::string value = Bytes(length);
    const std::string hex = EncryptValue(value, "580164");
    // Two digits for each byte and nothing more: the form has no header, padding or checksum.
    EXPECT_EQ(hex.size(), 2 * length) << length;
    EXPECT_TRUE(upper_hex(hex)) << length;
    EXPECT_EQ(DecryptValue(hex, "580164"), value) << length;
  }
  // Lower-case digits read as well.
  std::string lower = EncryptValue("secret", "580164");
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(DecryptValue(lower, "580164"), "secret");
}

TEST(CryptLib, OnlyCharactersOneTwoFiveSixNineAndTenMakeTheKey) {
  const std::string value = "玩家 user=42";
  // Positions count from one. This pair differs in the 3rd and 4th characters and gives the same
  // result; the pairs after it change the 2nd, the 5th and the 10th, and each gives another.
  EXPECT_EQ(EncryptValue(value, "12345678"), EncryptValue(value, "12995678"));
  EXPECT_NE(EncryptValue(value, "12345678"), EncryptValue(value, "19345678"));
  EXPECT_NE(EncryptValue(value, "12345678"), EncryptValue(value, "12349678"));
  EXPECT_NE(EncryptValue(value, "123456789A"), EncryptValue(value, "123456789B"));
  EXPECT_EQ(EncryptValue(value, "12345678"), EncryptValue(value, "12345699"))
      << "the 7th and 8th do not count";
  EXPECT_NE(EncryptValue(value, "123456780"), EncryptValue(value, "123456781")) << "the 9th does";
  // Another password gives other bytes of the same count and no error.
  const std::string other = DecryptValue(EncryptValue(value, "580164"), "111111");
  EXPECT_EQ(other.size(), value.size());
  EXPECT_NE(other, value);
}

TEST(CryptLib, TheStoredFormatStaysReadable) {
  // Values saved by earlier runs must keep decrypting: this pins the algorithm and its constants.
  const std::string saved = EncryptValue("player1", "580164");
  EXPECT_EQ(saved, "F8BCBC6BD3F4C7") << "the stored format changed";
  EXPECT_EQ(DecryptValue(saved, "580164"), "player1");
}

TEST(CryptLib, EmptyPasswordsAndValuesAndErrors) {
  // An empty password switches the cipher off: the text passes through as it is, not even turned
  // into hex.
  EXPECT_EQ(EncryptValue("plain", ""), "plain");
  EXPECT_EQ(DecryptValue("plain", ""), "plain");
  EXPECT_EQ(EncryptValue("", "580164"), "");
  EXPECT_EQ(DecryptValue("", "580164"), "");
  try {
    DecryptValue("plain", "580164");
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "TCryptLib: decrypting error - not hexlook string");
  }
  TCryptLib cipher;
  // Twelve characters are the longest password taken, and the thirteenth throws.
  cipher.SetPassword("123456789012");
  try {
    cipher.SetPassword("1234567890123");
    FAIL() << "no error";
  } catch (const std::length_error& error) {
    EXPECT_STREQ(error.what(), "TCryptLib.Password is too long");
  }
  // The refused call does not keep the earlier password either; the cipher is left with none.
  EXPECT_TRUE(cipher.Password().empty());
}

TEST(LoginData, BuildsOneLinePerFieldInStoredOrder) {
  testing::TempDir dir;
  store::Database db;
  db.Open(testing::MakeDeliveredDatabase(dir.Path()));
  // The variable replaces the built-in password for the whole process. The fields below are
  // encrypted under the same "2468", and it is unset again before the default is checked.
  setenv("PLAYDOCK_LOGIN_PASSWORD", "2468", 1);
  const std::string account = store::InsertAccount(db, "{U}", "张三", "VelkorCache\\张三");
  const std::string empty = store::InsertAccount(db, "{U}", "nobody", "VelkorCache\\nobody");
  store::InsertAccountField(db, account, "user", EncryptValue("张三", "2468"));
  store::InsertAccountField(db, account, "pwd", EncryptValue("p=w d", "2468"));
  // Fields are joined by a carriage return with none after the last. The value "p=w d" keeps its
  // own equals sign unescaped, so a reader must split at the first one.
  EXPECT_EQ(BuildLoginInfo(db, account), "user=张三\rpwd=p=w d");
  EXPECT_EQ(BuildLoginInfo(db, empty), "");
  unsetenv("PLAYDOCK_LOGIN_PASSWORD");
  EXPECT_EQ(LoginDataPassword(), "580164");
}

// A repeatable key: seed 1 gives 1, 8, 15 and so on, seed 2 gives 2, 9, 16. Keys from different
// seeds differ in every byte, and the list of other keys stays empty.
platform::LoginKey KeyOf(unsigned char seed) {
  platform::LoginKey key;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) {
    key.bytes[i] = static_cast<unsigned char>(seed + i * 7);
  }
  return key;
}

TEST(LoginSeal, OpensOnlyUnderItsKeyForItsAccountAndFieldAndUnchanged) {
  const platform::LoginKey key = KeyOf(1);
  const std::string value = "密码 p=w d";
  const std::string sealed = SealValue(key, "{A}", "pwd", value);
  ASSERT_TRUE(IsSealed(sealed));
  EXPECT_EQ(sealed.find("密码"), std::string::npos);
  EXPECT_EQ(OpenValue(key, "{A}", "pwd", sealed), value);
  EXPECT_NE(SealValue(key, "{A}", "pwd", value), sealed) << "each value has a nonce of its own";
  // A sealed empty value opens as an empty string, which is not the same as the missing result of
  // a refusal.
  EXPECT_EQ(OpenValue(key, "{A}", "pwd", SealValue(key, "{A}", "pwd", "")), "");

  std::string tampered = sealed;
  // Swaps one character behind the prefix, taking 'B' where an 'A' already stands, so the text is
  // certain to differ.
  tampered[kSealedPrefix.size() + 20] = tampered[kSealedPrefix.size() + 20] == 'A' ? 'B' : 'A';
  // Each refusal comes back as an empty optional and not as an exception; a throw would end the
  // test while this table is being built.
  const std::pair<const char*, std::optional<std::string>> refused[] = {
      {"another key", OpenValue(KeyOf(2), "{A}", "pwd", sealed)},
      {"moved to another account", OpenValue(key, "{B}", "pwd", sealed)},
      {"moved to another field", OpenValue(key, "{A}", "user", sealed)},
      {"a changed byte", OpenValue(key, "{A}", "pwd", tampered)},
      {"cut short", OpenValue(key, "{A}", "pwd", sealed.substr(0, sealed.size() - 4))},
      {"no sealed value", OpenValue(key, "{A}", "pwd", EncryptValue(value, "580164"))},
      {"nothing after the prefix", OpenValue(key, "{A}", "pwd", std::string(kSealedPrefix))},
  };
  for (const auto& [what, opened] : refused) {
    EXPECT_FALSE(opened.has_value()) << what;
  }
}

class StoredLogins : public ::testing::Test {
 protected:
  void SetUp() override { db_.Open(testing::MakeDeliveredDatabase(dir_.Path())); }

  // The values as they stand in the database, undecrypted and in the order the fields are
  // selected.
  std::vector<std::string> StoredValues(const std::string& account) {
    std::vector<std::string> values;
    for (const auto& field : store::SelectAccountFields(db_, account)) {
      values.push_back(field.value);
    }
    return values;
  }

  // Declared before the database so that it is destroyed after it: the file is closed before its
  // folder goes.
  testing::TempDir dir_;
  store::Database db_;
  const platform::LoginKey key_ = KeyOf(9);
};

TEST_F(StoredLogins, OldFormValuesAreReadAndSealedOnTheirFirstReading) {
  const std::string account = store::InsertAccount(db_, "{U}", "张三", "VelkorCache\\张三");
  store::InsertAccountField(db_, account, "user", EncryptValue("张三", "580164"));
  store::InsertAccountField(db_, account, "pwd", EncryptValue("secret", "580164"));

  const AccountLogin first = ReadAccountLogin(db_, account, key_, "580164");
  EXPECT_FALSE(first.unreadable);
  EXPECT_EQ(first.fields, (std::vector<LoginField>{{"user", "张三"}, {"pwd", "secret"}}));
  const std::vector<std::string> stored = StoredValues(account);
  ASSERT_EQ(stored.size(), 2u);
  for (const auto& value : stored) {
    EXPECT_TRUE(IsSealed(value)) << value;
    // The old cipher under the old password reads nothing of it any more.
    EXPECT_ANY_THROW(DecryptValue(value, "580164")) << value;
  }
  // Sealing the same value twice gives different text, so the unchanged rows below prove that this
  // reading wrote nothing.
  EXPECT_EQ(ReadAccountLogin(db_, account, key_, "580164").fields, first.fields);
  EXPECT_EQ(StoredValues(account), stored) << "sealed once, not again at every reading";
}

TEST_F(StoredLogins, AccountsSavedNowAreSealedAndNeverGiveAWrongValue) {
  const std::string account =
      SaveAccount(db_, "{U}", "甲", {{"user", "甲", false}, {"pwd", "p1", true}}, key_, "");
  for (const auto& value : StoredValues(account)) {
    EXPECT_TRUE(IsSealed(value)) << value;
  }
  EXPECT_EQ(ReadAccountLogin(db_, account, key_, "580164").fields,
            (std::vector<LoginField>{{"user", "甲"}, {"pwd", "p1"}}));

  // The key is gone (a new one was made): the account stays, and nothing is given to fill in.
  const AccountLogin other_key = ReadAccountLogin(db_, account, KeyOf(10), "580164");
  // One value that does not open is enough to mark the account, and no fields are handed out with
  // the mark.
  EXPECT_TRUE(other_key.unreadable);
  EXPECT_TRUE(other_key.fields.empty());
  EXPECT_EQ(store::SelectAccountsOfAddress(db_, "{U}").size(), 1u);

  // A value copied from another account's row does not open in this one.
  const std::string second = SaveAccount(db_, "{U}", "乙", {{"pwd", "p2", true}}, key_, "");
  store::DeleteAccountFields(db_, second);
  // Index 1 is the first account's "pwd". The key and the field name both match here, so only the
  // tie to the account can refuse it.
  store::InsertAccountField(db_, second, "pwd", StoredValues(account)[1]);
  EXPECT_TRUE(ReadAccountLogin(db_, second, key_, "580164").unreadable);

  // A value in neither form (saved in plain text once) is not filled in as it stands either.
  const std::string plain = store::InsertAccount(db_, "{U}", "丙", "VelkorCache\\丙");
  // The text has neither the sealed prefix nor hex digits, so both ways of reading it fail.
  store::InsertAccountField(db_, plain, "user", "not hex");
  EXPECT_TRUE(ReadAccountLogin(db_, plain, key_, "580164").unreadable);
}

// Values sealed under the key file's key while the keyring was late open once both keys are found, and are
// sealed under the keyring's key at that reading: the next start needs the keyring alone.
TEST_F(StoredLogins, ValuesSealedUnderTheOtherKeyFoundOpenAndAreSealedUnderTheKeptOne) {
  const platform::LoginKey file_key = KeyOf(20);
  const std::string account =
      SaveAccount(db_, "{U}", "甲", {{"user", "甲", false}, {"pwd", "p1", true}}, file_key, "");
  // key_ is the one kept and used for sealing; the file's key is only tried for opening.
  platform::LoginKey both = key_;
  both.others.push_back(file_key.bytes);
  EXPECT_EQ(ReadAccountLogin(db_, account, both, "580164").fields,
            (std::vector<LoginField>{{"user", "甲"}, {"pwd", "p1"}}));
  EXPECT_EQ(ReadAccountLogin(db_, account, key_, "580164").fields,
            (std::vector<LoginField>{{"user", "甲"}, {"pwd", "p1"}}))
      << "sealed under the kept key at the first reading";
  // The values were really rewritten: the key that sealed them first no longer opens them.
  EXPECT_TRUE(ReadAccountLogin(db_, account, file_key, "580164").unreadable);
}

TEST(WebEvents, LoginInfoSplitsIntoFieldsAsTheFillSendsThem) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // Lines may end in a carriage return, a line feed or both, and a name ends at the first equals
  // sign. Names are matched without regard to case, so "user" finds the value of "User". A text of
  // a single line gives no fields at all.
  const std::pair<std::string, Fields> cases[] = {
      {"user=a\rpwd=b", {{"user", "a"}, {"pwd", "b"}}},
      {"user=a\npwd=b", {{"user", "a"}, {"pwd", "b"}}},
      {"user=a\r\npwd=b=c", {{"user", "a"}, {"pwd", "b=c"}}},
      {"User=first\ruser=second", {{"User", "first"}, {"user", "first"}}},  // the earlier line's value
      {"only=one", {}},
      {"", {}},
  };
  for (const auto& [info, fields] : cases) {
    EXPECT_EQ(LoginFields(info), fields) << info;
  }
}

TEST(WebEvents, ProgressRoundsHalvesToEven) {
  // 1/8 is 12.5 and goes down to 12, while 3/8 is 37.5 and goes up to 38; rounding halves up would
  // make the first 13. A maximum of zero counts as finished, 100, and is never divided by.
  const std::tuple<int, int, int> cases[] = {{0, 0, 100}, {5, 0, 100}, {1, 8, 12}, {3, 8, 38},
                                             {1, 2, 50},  {1, 3, 33},  {2, 3, 67}, {10000, 10000, 100}};
  for (const auto& [progress, maximum, percent] : cases) {
    EXPECT_EQ(ProgressPercent(progress, maximum), percent) << progress << "/" << maximum;
  }
}

}  // namespace
}  // namespace playdock::shell
