#include "shell/tabs/network_route.h"

namespace playdock::shell {
namespace {

std::string HostPort(const NetworkRoute& route) {
  const bool literal_v6 = route.host.find(':') != std::string::npos;
  return (literal_v6 ? "[" + route.host + "]" : route.host) + ":" + std::to_string(route.port);
}

}  // namespace

std::string NetworkRoute::Uri() const {
  if (IsSystem()) {
    return {};
  }
  return std::string(kind == Kind::kHttp ? "http://" : "socks5://") + HostPort(*this);
}

std::string NetworkRoute::Describe() const {
  if (IsSystem()) {
    return {};
  }
  return std::string(kind == Kind::kHttp ? "代理：HTTP " : "代理：SOCKS5 ") + HostPort(*this);
}

}  // namespace playdock::shell
