#pragma once

#include <string>
#include <string_view>

namespace playdock::platform {

// Text made safe to put into HTML, as content and inside quoted attribute values.
std::string HtmlEscape(std::string_view text);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// Decodes application/x-www-form-urlencoded text: "+" is a space, "%XX" a byte; a "%" that does not
// start an escape stays as it is.
std::string FormUrlDecode(std::string_view text);

}  // namespace playdock::platform
