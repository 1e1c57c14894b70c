#pragma once

#include <string>
#include <vector>

namespace playdock::shell {

// The desktop programs that set the network and its proxy, in the order they are tried: the desktop
// entry ids of the common desktops' settings.
const std::vector<std::string>& NetworkSettingsPrograms();

// "Internet选项": starts the first of those programs that is installed; where none is, says so.
void Internet1Click();

inline constexpr const char* kNoNetworkSettingsText = "没有找到系统的网络设置程序。";

}  // namespace playdock::shell
