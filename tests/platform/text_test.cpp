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

namespace playdock::platform {
namespace {

TEST(Hex, BytesAndTextTurnIntoEachOtherAndMalformedTextIsRefused) {
  const std::vector<unsigned char> bytes = {0x00, 0x9f, 0xa0, 0xff};
  EXPECT_EQ(HexText(bytes, true), "009FA0FF");
  EXPECT_EQ(HexText(bytes, false), "009fa0ff");
  EXPECT_EQ(ParseHex("009Fa0fF"), bytes);
  EXPECT_EQ(ParseHex(""), std::vector<unsigned char>());
  for (const char* bad : {"0", "0g", "zz", "00 ", "-1"}) {
    EXPECT_FALSE(ParseHex(bad)) << bad;
  }
}

}  // namespace
}  // namespace playdock::platform
