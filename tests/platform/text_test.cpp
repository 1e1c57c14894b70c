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

namespace playdock::platform {
namespace {

// Every byte is escaped, letters and digits too, so that the site search receives exactly the bytes typed.
TEST(PercentEncodeBytes, EscapesEveryByteOfTheTextInItsEncoding) {
  struct Case {
    std::string text;
    const char* encoding;
    std::string encoded;
  };
  const Case cases[] = {
      {"游戏", "UTF-8", "%E6%B8%B8%E6%88%8F"},
      {"ab", "UTF-8", "%61%62"},
      {"a b&c=d%", "UTF-8", "%61%20%62%26%63%3D%64%25"},
      {"", "UTF-8", ""},
      {"游戏", "GBK", "%D3%CE%CF%B7"},
      {"a", "UTF-16LE", "%61%00"},  // no byte-order mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEncodeBytes(c.text, c.encoding), c.encoded) << c.text << " " << c.encoding;
  }
  EXPECT_THROW(PercentEncodeBytes("游戏", "ISO-8859-1"), std::runtime_error);
}

TEST(TextChecks, BlanksAreTrimmedAndOnlyWebAddressesPass) {
  EXPECT_EQ(TrimBlanks("  \t名字 \r\n"), "名字");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(" a b "), "a b");
  for (const char* good : {"http://127.0.0.1/", "HTTPS://game.example/s1?x=1"}) {
    EXPECT_TRUE(IsWebAddress(good)) << good;
  }
  for (const char* bad : {"", "http://", "javascript:alert(1)", "file:///etc/passwd", "game.example/s1",
                          " http://x/", "ftp://x/"}) {
    EXPECT_FALSE(IsWebAddress(bad)) << bad;
  }
}

}  // namespace
}  // namespace playdock::platform
