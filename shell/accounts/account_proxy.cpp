#include "shell/accounts/account_proxy.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/text.h"
#include "shell/accounts/login_seal.h"
#include "store/account_queries.h"

namespace playdock::shell {
namespace {

// What the proxy's password is sealed under beside the account: a name no login field can have (a
// field's name never holds a line break), so neither value opens in the other's place.
constexpr std::string_view kPasswordSealName = "\nproxy";

const char* KindName(NetworkRoute::Kind kind) {
  switch (kind) {
    case NetworkRoute::Kind::kHttp:
      return "http";
    case NetworkRoute::Kind::kSocks5:
      return "socks5";
    case NetworkRoute::Kind::kSystem:
      break;
  }
  return "system";
}

std::optional<std::uint16_t> PortOf(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::optional<std::string> ProxyInputError(NetworkRoute::Kind kind, std::string_view host,
                                           std::string_view port) {
  if (kind == NetworkRoute::Kind::kSystem) {
    return std::nullopt;
  }
  const std::string trimmed = std::string(platform::TrimBlanks(host));
  if (trimmed.empty()) {
    return kProxyHostMissingText;
  }
  if (trimmed.find("://") != std::string::npos) {
    return kProxyHostSchemeText;
  }
  if (std::ranges::any_of(trimmed, [](unsigned char c) { return g_ascii_isspace(c) || c < 0x20; })) {
    return kProxyHostSpacesText;
  }
  // Only a name or an address: anything else would change what the proxy's address means.
  if (!std::ranges::all_of(trimmed, [](unsigned char c) {
        return g_ascii_isalnum(c) || c == '.' || c == '-' || c == ':' || c == '_';
      })) {
    return kProxyHostCharactersText;
  }
  if (!PortOf(platform::TrimBlanks(port))) {
    return kProxyPortText;
  }
  return std::nullopt;
}

NetworkRoute TypedRoute(NetworkRoute::Kind kind, std::string_view host, std::string_view port,
                        std::string user, std::string password) {
  if (kind == NetworkRoute::Kind::kSystem) {
    return {};
  }
  return {kind, std::string(platform::TrimBlanks(host)), PortOf(platform::TrimBlanks(port)).value_or(0),
          std::move(user), std::move(password)};
}

NetworkRoute ReadAccountRoute(store::Database& db, std::string_view account_id,
                              const platform::LoginKey& key) {
  const std::string text = store::AccountProxyText(db, account_id);
  if (text.empty()) {
    return {};
  }
  // A saved route that does not read is no reason to send the account out directly.
  const auto stored = nlohmann::json::parse(text, nullptr, false);
  if (!stored.is_object()) {
    throw UnreadableRouteError("the saved proxy is not a route");
  }
  NetworkRoute route;
  const auto text_of = [&](const char* name) {
    return stored.contains(name) && stored[name].is_string() ? stored[name].get<std::string>()
                                                             : std::string();
  };
  const std::string kind = text_of("kind");
  if (kind == "http") {
    route.kind = NetworkRoute::Kind::kHttp;
  } else if (kind == "socks5") {
    route.kind = NetworkRoute::Kind::kSocks5;
  } else {
    throw UnreadableRouteError("the saved proxy is of no known kind");
  }
  route.host = text_of("host");
  const bool port_read = stored.contains("port") && stored["port"].is_number_unsigned() &&
                         stored["port"].get<std::uint64_t>() <= 65535;
  route.port = port_read ? static_cast<std::uint16_t>(stored["port"].get<std::uint64_t>()) : 0;
  route.user = text_of("user");
  const std::string sealed = text_of("password");
  if (!sealed.empty()) {
    route.password = OpenValue(key, account_id, kPasswordSealName, sealed).value_or("");
  }
  if (ProxyInputError(route.kind, route.host, std::to_string(route.port))) {
    throw UnreadableRouteError("the saved proxy is not a route that could have been saved");
  }
  return route;
}

void SaveAccountRoute(store::Database& db, std::string_view account_id, const NetworkRoute& route,
                      const platform::LoginKey& key) {
  if (route.IsSystem()) {
    store::SetAccountProxyText(db, account_id, "");
    return;
  }
  const nlohmann::json stored = {
      {"kind", KindName(route.kind)},
      {"host", route.host},
      {"port", route.port},
      {"user", route.user},
      {"password",
       route.password.empty() ? "" : SealValue(key, account_id, kPasswordSealName, route.password)}};
  store::SetAccountProxyText(db, account_id, stored.dump());
}

}  // namespace playdock::shell
