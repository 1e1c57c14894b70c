#pragma once

#include <optional>

#include "demo/http.h"

namespace playdock::demo {

// The maker's own pages: start page, news, forum threads, mini-game pages, the mini window's page,
// the site search and the two search services.
std::optional<Response> SitePage(const Request& request);

}  // namespace playdock::demo
