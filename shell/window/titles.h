#pragma once

namespace playdock::shell {

// The program's title as its own windows show it (the title label, the about box, the close setting).
inline constexpr const char* kTitleText = "Velkor游戏盒-网页游戏专用多开浏览器";

}  // namespace playdock::shell
