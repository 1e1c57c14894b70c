#pragma once

#include <cstdint>
#include <string>

namespace playdock::shell {

// How a host's pages reach the network: the system's settings, or a proxy of the account's. A tab keeps
// the route its host was started with; the password is held only while the program runs.
struct NetworkRoute {
  enum class Kind { kSystem, kHttp, kSocks5 };
  Kind kind = Kind::kSystem;
  std::string host;
  std::uint16_t port = 0;
  std::string user;
  std::string password;
  bool operator==(const NetworkRoute&) const = default;

  bool IsSystem() const { return kind == Kind::kSystem; }
  // "" for the system's settings, else "http://host:port" or "socks5://host:port" (an IPv6 address in
  // brackets). The user and password go to the host apart from it.
  std::string Uri() const;
  // For the tab's tool tip: "代理：HTTP 10.0.0.1:8080"; "" for the system's settings.
  std::string Describe() const;
};

}  // namespace playdock::shell
