// A tab's protection keeps a salted slow hash, never the password, and a kept hash protects as before.
#include <gtest/gtest.h>

#include "shell/tabs/tab_protection.h"

#include <vector>

namespace playdock::shell {
namespace {

TEST(TabProtection, IsKeptAsASaltedHashThatOnlyThePasswordMatches) {
  TabProtection protection;
  EXPECT_FALSE(protection.Protected());
  EXPECT_TRUE(protection.Matches("anything")) << "nothing to match without a protection";
  protection.Set("pw12");
  ASSERT_TRUE(protection.Protected());
  EXPECT_EQ(protection.Hash().find("pw12"), std::string::npos);
  // Searching backwards from position 0 can only match at index 0, so this checks the prefix.
  EXPECT_EQ(protection.Hash().rfind("pbkdf2-sha256$", 0), 0u);
  // Equal passwords give different strings, so a password can't be checked by hashing it again and
  // comparing.
  EXPECT_NE(HashTabPassword("pw12"), HashTabPassword("pw12")) << "each hash has a salt of its own";

  TabProtection restored;
  restored.Restore(protection.Hash());
  EXPECT_TRUE(restored.Protected());
  EXPECT_TRUE(restored.Typed().empty()) << "the password itself is not known after a restart";
  EXPECT_TRUE(restored.Matches("pw12"));
  // A leading part of the password must not pass.
  EXPECT_FALSE(restored.Matches("pw1"));
  EXPECT_FALSE(restored.Matches(""));

  protection.Set("");
  EXPECT_FALSE(protection.Protected()) << "an empty password takes the protection off";
}

TEST(TabProtection, AHashInAnotherFormMatchesNothing) {
  const std::string good = HashTabPassword("x");
  const std::string key = good.substr(good.rfind('$') + 1);
  // "pbkdf2-sha256$" fills indexes 0 to 13, so searching from 14 finds the '$' that ends the round
  // count; salt and key follow it.
  const std::string salt_and_key = good.substr(good.find('$', 14) + 1);
  // Wrong scheme, zero or huge count, odd salt, short or absent key, extra field.
  for (const std::string& hash :
       std::vector<std::string>{"x", std::string("md5$1$00$") + key, "pbkdf2-sha256$0$" + salt_and_key,
                                "pbkdf2-sha256$99999999$" + salt_and_key, "pbkdf2-sha256$100000$zz$" + key,
                                "pbkdf2-sha256$100000$00$abcd", "pbkdf2-sha256$100000$00", good + "$"}) {
    EXPECT_FALSE(TabPasswordMatches(hash, "x")) << hash;
    TabProtection protection;
    protection.Restore(hash);
    // An unreadable hash keeps the tab locked instead of opening it.
    EXPECT_TRUE(protection.Protected()) << "still protected: " << hash;
  }
  // The unaltered hash matches, so the refusals above come from the altered form, not the
  // password.
  EXPECT_TRUE(TabPasswordMatches(good, "x"));
}

}  // namespace
}  // namespace playdock::shell
