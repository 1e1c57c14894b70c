/*
 * Holds the rules behind the address bar, the search box, the refresh choice and the mouse wheel
 * over the tabs, as functions that keep no state of their own. Typed text is sorted into an
 * address, a search or neither, and refresh times are converted between text and milliseconds. The
 * list of typed addresses lives in the user registry as numbered values, newest first, which
 * RecordTypedUrl rewrites and ReadTypedUrls reads.
 */
#include "shell/tabs/navigation_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/settings.h"
#include "platform/text.h"

namespace playdock::shell {
namespace {

bool HasBlankInside(std::string_view text) {
  // Control characters count as blanks too. The cast keeps the bytes of Chinese text, negative in
  // a signed char, from passing as blanks.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The scheme of an address ("http" of "http://x"), lower case; nothing when the text does not start with
// one, or when what looks like one is a host with a port ("localhost:8080").
std::optional<std::string> SchemeOf(std::string_view text) {
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text.front())) == 0) {
    return std::nullopt;
  }
  std::size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  if (i >= text.size() || text[i] != ':') {
    return std::nullopt;
  }
  if (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0) {
    return std::nullopt;
  }
  return platform::AsciiLower(text.substr(0, i));
}

std::string EncodeBlanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ') {
      out += "%20";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

RefreshChoice RefreshChoiceFor(std::optional<unsigned> interval_ms) {
  if (!interval_ms) {
    return RefreshChoice::kOff;
  }
  // Only exact values match a fixed choice: 300000 is 5 minutes, while 301000 is custom.
  switch (*interval_ms) {
    case 300000:
      return RefreshChoice::k5Minutes;
    case 600000:
      return RefreshChoice::k10Minutes;
    case 1800000:
      return RefreshChoice::k30Minutes;
    case 3600000:
      return RefreshChoice::k60Minutes;
    default:
      return RefreshChoice::kCustom;
  }
}

std::optional<unsigned> ParseRefreshSeconds(std::string_view text) {
  text = platform::TrimBlanks(text);
  // std::from_chars accepts a minus sign but no plus, so one plus is removed here.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The whole text must be a number: "90s" stops before the end and is refused, as are a lone "+"
  // and a number too large for long.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  if (seconds < kMinRefreshSeconds || seconds > kMaxRefreshSeconds) {
    return std::nullopt;
  }
  return static_cast<unsigned>(seconds);
}

std::string SecondsText(unsigned interval_ms) {
  if (interval_ms % 1000 == 0) {
    return std::to_string(interval_ms / 1000);
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%u.%03u", interval_ms / 1000, interval_ms % 1000);
  std::string text = buffer;
  // The remainder is not zero here, so the loop stops at a digit after the point at the latest:
  // 1500 becomes "1.500" and then "1.5".
  while (text.back() == '0') {
    text.pop_back();
  }
  return text;
}

std::optional<std::string> SearchAddress(int engine, std::string_view text) {
  switch (engine) {
    case kGameSearch:
      return platform::SettingValue(platform::Setting::kSearchGame) +
             "/search.aspx?wd=" + platform::EncodeUriComponent(text);
    case kWebSearch:
      return platform::SettingValue(platform::Setting::kSearchBaidu) +
             "/s?wd=" + platform::EncodeUriComponent(text);
    default:
      return std::nullopt;
  }
}

TypedTarget ClassifyTyped(std::string_view typed) {
  const std::string_view text = platform::TrimBlanks(typed);
  if (text.empty()) {
    return {};
  }
  if (const auto scheme = SchemeOf(text)) {
    if (*scheme == "http" || *scheme == "https") {
      return {TypedTarget::kAddress, EncodeBlanks(text)};
    }
    if (*scheme == "about") {
      return {TypedTarget::kAddress, std::string(text)};
    }
    return {};
  }
  const bool looks_like_host = text.find('.') != std::string_view::npos ||
                               text.find(':') != std::string_view::npos ||
                               platform::AsciiLower(text).starts_with("localhost");
  if (HasBlankInside(text) || !looks_like_host) {
    return {TypedTarget::kSearch, std::string(text)};
  }
  return {TypedTarget::kAddress, "http://" + std::string(text)};
}

std::vector<std::string> ReadTypedUrls(const platform::UserRegistry& registry) {
  std::vector<std::string> list;
  if (!registry.KeyExists(kTypedUrlsKey)) {
    return list;
  }
  std::string joined;
  for (int i = 1; i <= kTypedUrlCount; ++i) {
    const auto value = registry.Read(kTypedUrlsKey, "Url" + std::to_string(i));
    if (!value) {
      continue;
    }
    // An entry already contained in the list's text (a shorter form of a listed address) adds nothing.
    if (joined.find(value->data) != std::string::npos) {
      continue;
    }
    const std::string trimmed(platform::TrimBlanks(value->data));
    if (trimmed.empty()) {
      continue;
    }
    list.push_back(trimmed);
    joined += (joined.empty() ? "" : "\r\n") + trimmed;
  }
  return list;
}

void RecordTypedUrl(platform::UserRegistry& registry, const std::string& url) {
  // The old values are all read before any is written, since writing moves them to other numbers.
  // Recording b over the list a, b, c gives b, a, c. An address pushed past kTypedUrlCount is
  // dropped, and numbers left over are deleted.
  std::vector<std::string> urls{url};
  for (int i = 1; i <= kTypedUrlCount; ++i) {
    const auto value = registry.Read(kTypedUrlsKey, "Url" + std::to_string(i));
    if (value && value->data != url && !platform::TrimBlanks(value->data).empty()) {
      urls.push_back(value->data);
    }
  }
  try {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTypedUrlCount); ++i) {
      const std::string name = "Url" + std::to_string(i + 1);
      if (i < urls.size()) {
        registry.Write(kTypedUrlsKey, name, {platform::RegistryValueType::kString, urls[i]});
      } else {
        registry.DeleteValue(kTypedUrlsKey, name);
      }
    }
  } catch (const std::exception&) {
    // Remembering the address is a convenience; the load goes on.
  }
}

// A positive delta goes to the tab on the left, a negative one to the right, without wrapping
// round. With 3 tabs, -1 on tab 1 gives 2, and on tab 2 it gives nothing.
std::optional<int> WheelTarget(double delta, int active, int count) {
  if (active < 0 || active >= count) {
    return std::nullopt;
  }
  if (delta > 0) {
    return active > 0 ? std::optional<int>(active - 1) : std::nullopt;
  }
  return active < count - 1 ? std::optional<int>(active + 1) : std::nullopt;
}

}  // namespace playdock::shell
