#include "platform/text.h"

#include <gtest/gtest.h>

namespace playdock::platform {
namespace {

TEST(ToValidUtf8, KeepsValidTextAndCarriesEveryOtherByteAsItsOwnCharacter) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"player1", "player1"},
      {"张三😀", "张三😀"},
      {"\xe9t\xe9", "\u00e9t\u00e9"},          // a value decrypted under another password
      {"\xff", "\u00ff"},                      // the highest byte
      {"ab\xe5\xbc", "ab\u00e5\u00bc"},        // a multi-byte character cut short at the end
      {"\xe5\xbc\xa0\x80x", "\u5f20\u0080x"},  // a stray continuation byte after a whole character
      {std::string("a\0b", 3), "a\uFFFDb"},    // NUL cannot travel as text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToValidUtf8(c.bytes), c.text) << c.text;
  }
}

}  // namespace
}  // namespace playdock::platform
