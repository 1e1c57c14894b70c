#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_registry.h"
#include "store/session_queries.h"

namespace playdock::shell {

// The choices of the refresh menu; kCustom carries any other interval.
enum class RefreshChoice { kOff, k5Minutes, k10Minutes, k30Minutes, k60Minutes, kCustom };

inline constexpr unsigned kRefreshPresets[] = {300000, 600000, 1800000, 3600000};
inline constexpr const char* kCustomRefreshPrefix = "自定义（秒）：";
// Seconds outside this range are refused: below is too often for a game server, above would not fit the
// timer's milliseconds and wrap into a refresh every few hundred milliseconds.
inline constexpr long kMinRefreshSeconds = store::kShortestRefreshMs / 1000;
inline constexpr long kMaxRefreshSeconds = store::kLongestRefreshMs / 1000;

// Which item shows a tab's refresh interval (nothing: refresh off).
RefreshChoice RefreshChoiceFor(std::optional<unsigned> interval_ms);

// The seconds a person typed for the custom interval: a decimal whole number, blanks around it allowed,
// within the bounds above; nothing otherwise.
std::optional<unsigned> ParseRefreshSeconds(std::string_view text);

// A millisecond interval as the custom item's seconds: whole seconds without a fraction ("90"), others
// with as many decimals as they need ("12.5").
std::string SecondsText(unsigned interval_ms);

// The search engines of the search box, by the picture index of its left button.
inline constexpr int kGameSearch = 0;
inline constexpr int kWebSearch = 1;

// The address of a search for `text` with engine `engine`: the engine's search page with the text
// percent-encoded as UTF-8 after "wd=", so that "&", "#" and "+" are searched for, not obeyed. Nothing for
// an unknown engine.
std::optional<std::string> SearchAddress(int engine, std::string_view text);

// What a text typed into the address bar asks for.
struct TypedTarget {
  enum Kind { kAddress, kSearch, kRefused } kind = kRefused;
  std::string text;  // the address to open, or the words to search for
};

// Web addresses and "about:" pages open; an address without a scheme gets "http://"; words (blanks inside,
// or a single word without a dot or port) are searched for; every other scheme ("javascript:", "file:",
// "data:" ...) is refused, so that typing cannot run script or read local files in a game's profile.
TypedTarget ClassifyTyped(std::string_view typed);

// The registry key that holds the typed addresses, values "Url1" (newest) to "Url25".
inline constexpr const char* kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
inline constexpr int kTypedUrlCount = 25;

// The drop-down list of typed addresses: Url1 to Url25 in order, trimmed, without empty ones and
// without any that occur within the entries already taken.
std::vector<std::string> ReadTypedUrls(const platform::UserRegistry& registry);

// Puts `url` first in the typed addresses, moving it up when it is there already, and keeps 25. A store
// that cannot be written keeps its list: remembering is a convenience, never a reason to fail a load.
void RecordTypedUrl(platform::UserRegistry& registry, const std::string& url);

// The tab a wheel turn over the tab strip selects: up (a positive delta) goes one tab back, down one
// tab on; nothing beyond the first or the last tab.
std::optional<int> WheelTarget(double delta, int active, int count);

}  // namespace playdock::shell
