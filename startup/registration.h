#pragma once

namespace playdock::startup {

inline constexpr const char* kSingleInstanceMutexName = "6765A03E-E5BF-4E2E-9C53-E2A10B26D501";
inline constexpr const char* kApplicationTitle = "Velkor游戏盒-网页游戏专用多开浏览器";
// Said when this user's registration of the browser hosts cannot be written: no page could open.
inline constexpr const char* kRegistrationFailedText = "无法登记浏览器组件，页面将无法打开：";

}  // namespace playdock::startup
