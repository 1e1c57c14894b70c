// The rules behind the tab strip's commands that need no window: refresh intervals, search addresses,
// what a typed address opens, the typed-address list, and the thumbnail cut.
#include "shell/tabs/navigation_rules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "shell/tabs/tab_overview.h"
#include "tests/support/temp_dir.h"

namespace playdock::testing {
namespace {

using shell::RefreshChoice;
using shell::TypedTarget;

// Table-driven checks of the tab strip's rules, run without a window: typed seconds become a timer
// interval, typed text becomes an address, a search or a refusal, and a page snapshot becomes a
// row count. The loops print the failing input next to the mismatch, so a broken row can be found
// in its table. The search tests share two environment variables set by their fixture, and the
// list tests keep their registry in a temporary folder of their own, so the tests do not depend on
// running in a given order.
TEST(RefreshIntervalTest, CustomSecondsAreWholeDecimalNumbersFromTenToTheLargestTheTimerHolds) {
  // The upper limit comes from milliseconds in a signed 32-bit number: 2147483 s is 2147483000 ms,
  // below 2147483647, while 2147484 s is above it. With unsigned 32-bit arithmetic 4294968 s would
  // wrap to 704 ms.
  const std::vector<std::pair<std::string, std::optional<unsigned>>> cases{
      {"10", 10u},
      {" 60 ", 60u},
      {"+15", 15u},
      {"2147483", 2147483u},
      {"9", std::nullopt},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12 3", std::nullopt},
      {"10.5", std::nullopt},
      // Would wrap the milliseconds into a refresh every few hundred of them.
      {"2147484", std::nullopt},
      {"4294968", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(shell::ParseRefreshSeconds(text), expected) << '"' << text << '"';
  }
}

// Presets match to the exact millisecond: 300000 is 5 * 60 * 1000, and 300001 already counts as
// custom instead of being rounded to the nearest preset.
TEST(RefreshIntervalTest, TheMenuShowsAPresetOrTheCustomSeconds) {
  EXPECT_EQ(shell::RefreshChoiceFor(std::nullopt), RefreshChoice::kOff);
  EXPECT_EQ(shell::RefreshChoiceFor(300000), RefreshChoice::k5Minutes);
  EXPECT_EQ(shell::RefreshChoiceFor(600000), RefreshChoice::k10Minutes);
  EXPECT_EQ(shell::RefreshChoiceFor(1800000), RefreshChoice::k30Minutes);
  EXPECT_EQ(shell::RefreshChoiceFor(3600000), RefreshChoice::k60Minutes);
  EXPECT_EQ(shell::RefreshChoiceFor(300001), RefreshChoice::kCustom);
  // Whole seconds print without a point, and a fraction loses its trailing zeros: 12500 ms gives
  // 12.5, not 12.500.
  for (const auto& [ms, text] : std::vector<std::pair<unsigned, std::string>>{
           {10000, "10"}, {90000, "90"}, {12500, "12.5"}, {10250, "10.25"}, {1, "0.001"}}) {
    EXPECT_EQ(shell::SecondsText(ms), text) << ms;
  }
}

class SearchAddressTest : public ::testing::Test {
 protected:
  // The two hosts differ, so a mixed-up search kind shows in the result.
  void SetUp() override {
    setenv("PLAYDOCK_SEARCH_GAME", "http://game.test", 1);
    setenv("PLAYDOCK_SEARCH_BAIDU", "http://web.test", 1);
  }
  // Environment variables belong to the whole process, so they are removed before another test can
  // pick them up.
  void TearDown() override {
    unsetenv("PLAYDOCK_SEARCH_GAME");
    unsetenv("PLAYDOCK_SEARCH_BAIDU");
  }
};

TEST_F(SearchAddressTest, TheTextIsEncodedSoThatItIsSearchedForAndNotObeyed) {
  // Characters with a meaning in a query are escaped: a raw & would start a new parameter and a
  // raw # would cut the text off. Non-ASCII text is escaped byte by byte from UTF-8, three bytes
  // for each of these two characters.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"tank", "tank"},
      {"a&b", "a%26b"},
      {"C#", "C%23"},
      {"C++", "C%2B%2B"},
      {"100%", "100%25"},
      {"two words", "two%20words"},
      {"张三", "%E5%BC%A0%E4%B8%89"},
      {"a=b?c/d", "a%3Db%3Fc%2Fd"},
      {"-._~", "-._~"},
      {"", ""},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(shell::SearchAddress(shell::kGameSearch, text), "http://game.test/search.aspx?wd=" + encoded);
    EXPECT_EQ(shell::SearchAddress(shell::kWebSearch, text), "http://web.test/s?wd=" + encoded);
  }
  // A search kind outside the known ones yields no address at all, rather than falling back to one
  // of them.
  EXPECT_EQ(shell::SearchAddress(2, "x"), std::nullopt);
  EXPECT_EQ(shell::SearchAddress(-1, "x"), std::nullopt);
}

TEST(TypedAddressTest, WebAddressesOpenWordsAreSearchedAndOtherSchemesAreRefused) {
  const std::vector<std::tuple<std::string, TypedTarget::Kind, std::string>> cases{
      {"http://127.0.0.1:8080/games/", TypedTarget::kAddress, "http://127.0.0.1:8080/games/"},
      {"  HTTPS://example.com  ", TypedTarget::kAddress, "HTTPS://example.com"},
      {"www.example.com/a", TypedTarget::kAddress, "http://www.example.com/a"},
      {"localhost:8080/x", TypedTarget::kAddress, "http://localhost:8080/x"},
      {"127.0.0.1:9/", TypedTarget::kAddress, "http://127.0.0.1:9/"},
      {"张三.example", TypedTarget::kAddress, "http://张三.example"},
      {"http://example.com/a b", TypedTarget::kAddress, "http://example.com/a%20b"},
      {"about:blank", TypedTarget::kAddress, "about:blank"},
      {"张三", TypedTarget::kSearch, "张三"},
      {"two words", TypedTarget::kSearch, "two words"},
      {"a.b c", TypedTarget::kSearch, "a.b c"},
      {"javascript:alert(1)", TypedTarget::kRefused, ""},
      {"JavaScript:alert(1)", TypedTarget::kRefused, ""},
      {"file:///etc/passwd", TypedTarget::kRefused, ""},
      {"data:text/html,<b>x</b>", TypedTarget::kRefused, ""},
      {"   ", TypedTarget::kRefused, ""},
      {"", TypedTarget::kRefused, ""},
  };
  for (const auto& [typed, kind, text] : cases) {
    const TypedTarget target = shell::ClassifyTyped(typed);
    EXPECT_EQ(target.kind, kind) << typed;
    EXPECT_EQ(target.text, text) << typed;
  }
}

TEST(TypedAddressTest, TheListSkipsEmptyEntriesAndOnesContainedInEarlierOnes) {
  TempDir folder;
  platform::UserRegistry registry(folder / "registry.json");
  EXPECT_TRUE(shell::ReadTypedUrls(registry).empty()) << "no key: an empty list";
  // Writes the numbered values directly, so the list can hold gaps, blanks and overlaps that the
  // reader must cope with.
  auto put = [&](int i, const std::string& url) {
    registry.Write(shell::kTypedUrlsKey, "Url" + std::to_string(i),
                   {platform::RegistryValueType::kString, url});
  };
  put(1, "http://h/a/b");
  put(2, "http://h/a");  // part of the first
  put(3, "  http://x  ");
  put(4, "   ");
  put(6, "http://y");  // a gap before it
  put(26, "http://beyond");
  // Url1, Url3 and Url6 survive, trimmed and in number order. The missing Url5 does not end the
  // reading, but Url26 lies past the 25 slots.
  EXPECT_EQ(shell::ReadTypedUrls(registry),
            (std::vector<std::string>{"http://h/a/b", "http://x", "http://y"}));
}

TEST(TypedAddressTest, RecordingPutsTheAddressFirstWithoutDuplicatesAndKeepsTwentyFive) {
  TempDir folder;
  platform::UserRegistry registry(folder / "registry.json");
  // Thirty addresses into 25 slots leave site30 down to site6, newest first.
  for (int i = 1; i <= 30; ++i) {
    shell::RecordTypedUrl(registry, "http://site" + std::to_string(i) + ".test/");
  }
  // site20 is still in the list, so it moves to the front and the count stays at 25.
  shell::RecordTypedUrl(registry, "http://site20.test/");
  const auto list = shell::ReadTypedUrls(registry);
  ASSERT_EQ(list.size(), 25u);
  EXPECT_EQ(list[0], "http://site20.test/");
  EXPECT_EQ(list[1], "http://site30.test/");
  EXPECT_EQ(std::count(list.begin(), list.end(), "http://site20.test/"), 1);
  EXPECT_EQ(list.back(), "http://site6.test/") << "the oldest ones went; moving one up drops none";
  EXPECT_FALSE(registry.Read(shell::kTypedUrlsKey, "Url26"));
}

TEST(ThumbnailTest, TheTopOfThePageIsCutInTheCellsShapeAndACellWithoutSizeShowsNothing) {
  // Rows are snapshot width * cell height / cell width in whole numbers: 401 * 2 / 3 is 267.33, so
  // 267. A zero or negative size must give 0 before the division is reached.
  const std::vector<std::tuple<int, int, int, int>> cases{
      // snapshot width, cell width, cell height, rows shown
      {400, 200, 100, 200},  // a wide cell of a page twice as tall as wide: the top quarter
      {400, 100, 200, 800},  // a tall cell: more rows than the page has (the rest stays white)
      {333, 100, 100, 333}, {401, 3, 2, 267},  // truncated
      {400, 0, 100, 0},     {400, 100, 0, 0}, {0, 100, 100, 0}, {400, -5, 100, 0},
  };
  for (const auto& [snapshot, width, height, rows] : cases) {
    EXPECT_EQ(shell::ThumbnailRows(snapshot, width, height), rows)
        << snapshot << " " << width << "x" << height;
  }
}

}  // namespace
}  // namespace playdock::testing
