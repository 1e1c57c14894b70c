/*
 * Turns text from one form into another: escaping and decoding for HTML, forms, URIs and
 * hexadecimal, repair into UTF-8, case folding and trimming. No state is kept between calls, and
 * letters and digits are tested by plain character ranges, so the locale does not change the
 * results. The larger helpers build on the smaller ones: both decoders take their digits from
 * HexDigitValue, and SafeFileName repairs the encoding first because its later cut relies on whole
 * UTF-8 sequences.
 */
#include "platform/text.h"

#include <memory>

#include <glib.h>

#include <stdexcept>

namespace playdock::platform {

// Works in one pass over the input, so the "&" of an entity just written is not escaped again.
std::string HtmlEscape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '"':
        result += "&quot;";
        break;
      case '\'':
        result += "&#39;";
        break;
      default:
        result.push_back(c);
    }
  }
  return result;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

std::string FormUrlDecode(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the input is examined, never the output, so "%2B" gives a literal "+" and not a space.
    // An escape needs both digits inside the text: "%41" becomes 4 * 16 + 1 = 65, "A", while a
    // final "%4" is copied as it stands.
    if (text[i] == '+') {
      result.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
               HexDigitValue(text[i + 2]) >= 0) {
      result.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
      // Skips the two digits; the loop's own step passes the "%".
      i += 2;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

std::string HexText(std::span<const unsigned char> bytes, bool upper_case) {
  const char* digits = upper_case ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 15]);
  }
  return text;
}

// Empty text is valid and gives an empty vector, which differs from the nullopt of malformed text.
std::optional<std::vector<unsigned char>> ParseHex(std::string_view text) {
  if (text.size() % 2 != 0) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  return bytes;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return result;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

std::string ToValidUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    const gchar* stop = nullptr;
    // On failure `stop` points at the first byte that does not start a valid sequence, or at a
    // NUL, which GLib rejects when a length is given. Everything before it is copied unchanged.
    if (g_utf8_validate_len(at, static_cast<gsize>(end - at), &stop)) {
      text.append(at, end);
      break;
    }
    text.append(at, stop);
    const auto byte = static_cast<unsigned char>(*stop);
    if (byte == 0) {
      text += "\xEF\xBF\xBD";
    } else {
      // Only bytes from 0x80 up arrive here, and those take two bytes in UTF-8: 0xE9 becomes 0xC3
      // 0xA9.
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
    // Moves on by one byte only, so a valid character directly after a broken sequence is still
    // recognised.
    at = stop + 1;
  }
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && blank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::string EncodeUriComponent(std::string_view text) {
  // GLib wants a terminated string, which a string_view does not promise.
  const std::string whole(text);
  const std::unique_ptr<char, decltype(&g_free)> escaped(g_uri_escape_string(whole.c_str(), nullptr, FALSE),
                                                         g_free);
  return escaped.get();
}

std::string PercentEncodeBytes(std::string_view utf8, const char* encoding) {
  std::string bytes;
  if (g_ascii_strcasecmp(encoding, "UTF-8") == 0) {
    bytes.assign(utf8);
  } else {
    gsize written = 0;
    GError* error = nullptr;
    gchar* converted = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), encoding, "UTF-8", nullptr,
                                 &written, &error);
    // GLib allocates both the result and the error, so each path frees its own before leaving.
    if (converted == nullptr) {
      std::string message = error != nullptr ? error->message : "cannot convert";
      g_clear_error(&error);
      throw std::runtime_error(message);
    }
    bytes.assign(converted, written);
    g_free(converted);
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    encoded += '%';
    encoded += kDigits[byte >> 4];
    encoded += kDigits[byte & 0x0F];
  }
  return encoded;
}

bool IsWebAddress(std::string_view address) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (address.size() > scheme.size() && EqualsIgnoringAsciiCase(address.substr(0, scheme.size()), scheme)) {
      return true;
    }
  }
  return false;
}

namespace {

// Room below the usual 255-byte limit of a file name for " (999)" and ".url".
constexpr std::size_t kMaxFileNameBytes = 200;

}  // namespace

std::string SafeFileName(std::string_view text) {
  const std::string valid = ToValidUtf8(text);
  std::string name;
  name.reserve(valid.size());
  for (const char c : valid) {
    const auto byte = static_cast<unsigned char>(c);
    name += (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') ? '_' : c;
  }
  std::string_view rest = TrimBlanks(name);
  // Dots and spaces are removed in one loop because they can alternate, as in ". .name".
  while (!rest.empty() && (rest.front() == '.' || rest.front() == ' ')) {
    rest.remove_prefix(1);
  }
  std::string cut(rest);
  if (cut.size() > kMaxFileNameBytes) {
    std::size_t end = kMaxFileNameBytes;
    // Bytes of the form 10xxxxxx continue a character. If one starting at byte 199 runs over the
    // limit, the end moves back from 200 to 199 and the whole character goes.
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) {
      --end;  // never split a character
    }
    cut.resize(end);
  }
  // The cut can leave a space at the new end, so the text is trimmed again.
  return std::string(TrimBlanks(cut));
}

}  // namespace playdock::platform
