#include "platform/web_origin.h"

#include <glib.h>

#include <memory>

#include "platform/text.h"

namespace playdock::platform {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

UriPtr ParseWeb(std::string_view url) {
  const std::string text(url);
  // A control character or blank anywhere means the text is not one address as typed or stored.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      return nullptr;
    }
  }
  UriPtr uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri) {
    return nullptr;
  }
  const std::string scheme = AsciiLower(g_uri_get_scheme(uri.get()));
  const char* host = g_uri_get_host(uri.get());
  if ((scheme != "http" && scheme != "https") || host == nullptr || *host == '\0') {
    return nullptr;
  }
  return uri;
}

}  // namespace

bool IsPageAddress(std::string_view url) { return url == "about:blank" || ParseWeb(url) != nullptr; }

std::optional<std::string> WebOrigin(std::string_view url) {
  const UriPtr uri = ParseWeb(url);
  if (!uri) {
    return std::nullopt;
  }
  const std::string scheme = AsciiLower(g_uri_get_scheme(uri.get()));
  std::string host = AsciiLower(g_uri_get_host(uri.get()));
  if (host.find(':') != std::string::npos && host.front() != '[') {
    host = "[" + host + "]";  // an IPv6 address stands in brackets, as in the address itself
  }
  const int port = g_uri_get_port(uri.get());
  const int own = scheme == "https" ? 443 : 80;
  std::string origin = scheme + "://" + host;
  if (port > 0 && port != own) {
    origin += ":" + std::to_string(port);
  }
  return origin;
}

bool LoginOriginMatches(std::string_view saved, std::string_view page) {
  if (saved.empty() || page.empty()) {
    return false;
  }
  if (saved == page) {
    return true;
  }
  // A site that moved to https keeps its logins; the other way would hand them to an unencrypted page.
  constexpr std::string_view kHttp = "http://";
  constexpr std::string_view kHttps = "https://";
  if (!saved.starts_with(kHttp) || !page.starts_with(kHttps)) {
    return false;
  }
  const std::string_view saved_host = saved.substr(kHttp.size());
  const std::string_view page_host = page.substr(kHttps.size());
  // Origins carry a port only where it is not the scheme's own, so equal hosts here are on 80 and 443.
  return saved_host == page_host && saved_host.find(':') == std::string_view::npos;
}

}  // namespace playdock::platform
