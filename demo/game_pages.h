#pragma once

#include <optional>

#include "demo/http.h"

namespace playdock::demo {

// The demo games below "/games/": little web apps with a login form, a cookie session, pages that
// open new windows, a page with frames, a very long page and a page that shows when it was loaded.
std::optional<Response> GamePage(const Request& request);

}  // namespace playdock::demo
