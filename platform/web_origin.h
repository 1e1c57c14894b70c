#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace playdock::platform {

// What the shell may hand a page to open: an http or https address with a host, or "about:blank".
// Everything else (file:, javascript:, data:, the engine's own schemes) is refused wherever an address
// comes from, since a page opened there would run with a login filled in or read local files.
bool IsPageAddress(std::string_view url);
// Said (followed by the address) where such an address is refused.
inline constexpr const char* kRefusedAddressText = "已拒绝打开此地址（只能打开 http 和 https 网页）：";

// The origin of an http or https address, as a page's script sees it in location.origin: scheme and host
// in lower case, the port only where it is not the scheme's own ("https://game.example:8443"). Nothing for
// any other address.
std::optional<std::string> WebOrigin(std::string_view url);

// Whether a login saved on the page of `saved` may be filled into a page of `page` (two origins): the same
// origin, or the same host moved from http to https on the default ports. Never from https to http, and
// never for an empty origin.
bool LoginOriginMatches(std::string_view saved, std::string_view page);

}  // namespace playdock::platform
