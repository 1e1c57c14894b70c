#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/login_key.h"
#include "shell/tabs/network_route.h"
#include "store/database.h"

namespace playdock::shell {

inline constexpr const char* kProxyHostMissingText = "请填写代理服务器地址！";
inline constexpr const char* kProxyHostSpacesText = "代理服务器地址不能包含空格！";
inline constexpr const char* kProxyHostSchemeText = "代理服务器地址不要带“http://”等前缀，只填主机名或 IP！";
inline constexpr const char* kProxyHostCharactersText = "代理服务器地址只能包含字母、数字、“.”、“-”和“:”！";
inline constexpr const char* kProxyPortText = "代理端口需为 1 到 65535 之间的数字！";

// A route as typed in the proxy settings: the kind, and host and port as text. The message that refuses
// it, or nothing when it can be saved. The system's settings need neither host nor port.
std::optional<std::string> ProxyInputError(NetworkRoute::Kind kind, std::string_view host,
                                           std::string_view port);

// The typed route (checked by ProxyInputError first): host trimmed, port read.
NetworkRoute TypedRoute(NetworkRoute::Kind kind, std::string_view host, std::string_view port,
                        std::string user, std::string password);

// A saved route that cannot be read (changed by hand, cut short): the account's pages do not open on it.
class UnreadableRouteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Said in the status bar, with the account's name, when its pages are not opened for that.
inline constexpr const char* kUnreadableRouteText =
    "账号“%s”的代理设置无法读取，为免不经代理直接连接，它的页面没有打开。请在账号管理中重新设置代理。";

// The account's route: the system's settings unless one was saved. Its password is sealed under
// `key` for this account, as its login values are; one that no longer opens comes back empty (the proxy
// then refuses, and the person types it again). Throws store::DatabaseError, and UnreadableRouteError for a
// saved route that does not read.
NetworkRoute ReadAccountRoute(store::Database& db, std::string_view account_id,
                              const platform::LoginKey& key);
// Saves it; the system's settings remove what was saved. Throws store::DatabaseError.
void SaveAccountRoute(store::Database& db, std::string_view account_id, const NetworkRoute& route,
                      const platform::LoginKey& key);

}  // namespace playdock::shell
