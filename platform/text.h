#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace playdock::platform {

// Text made safe to put into HTML, as content and inside quoted attribute values.
std::string HtmlEscape(std::string_view text);

// ASCII letters folded to lower case; every other byte (UTF-8 included) unchanged.
std::string AsciiLower(std::string_view text);
// Equal when compared with ASCII letters folded.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Two hexadecimal digits a byte, in upper or lower case.
std::string HexText(std::span<const unsigned char> bytes, bool upper_case);
// The bytes of a text of hexadecimal digit pairs (either case); nothing for an odd count or any other
// character.
std::optional<std::vector<unsigned char>> ParseHex(std::string_view text);

// Decodes application/x-www-form-urlencoded text: "+" is a space, "%XX" a byte; a "%" that does not
// start an escape stays as it is.
std::string FormUrlDecode(std::string_view text);

// The text as valid UTF-8: valid sequences stay as they are, and every byte that is not part of one
// becomes the character of that number (U+0080 to U+00FF), so that no byte is lost or replaced. A NUL
// byte, which no text on the wire can hold, becomes U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

// The text without the blanks and control characters (every byte up to the space) at either end.
std::string_view TrimBlanks(std::string_view text);

// One file-name component made of any text (a page's title, a name a server suggests): separators and
// control characters become "_", leading dots and blanks go (no hidden files, no "." or ".."), and the
// text is cut on a character boundary to at most 200 bytes. May be empty.
std::string SafeFileName(std::string_view text);

// "%" and two upper-case hexadecimal digits for every byte of the text in `encoding` (letters and digits
// included), without a byte-order mark. `utf8` is UTF-8 text. Throws std::runtime_error when the text cannot
// be written in that encoding.
std::string PercentEncodeBytes(std::string_view utf8, const char* encoding = "UTF-8");

// The text with every byte outside RFC 3986's unreserved characters (letters, digits, "-._~") as "%XX",
// for a query value or a cookie value.
std::string EncodeUriComponent(std::string_view text);

// True for an address that a tab can open as a web page: one that starts with "http://" or "https://"
// (either case) followed by something.
bool IsWebAddress(std::string_view address);

}  // namespace playdock::platform
