#pragma once

namespace playdock::platform {

// The user's cookie and cache folder settings. The shell points them at a profile folder while a tab's
// host starts; the host reads them once, at its first page.
inline constexpr const char* kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr const char* kCookiesValue = "Cookies";
inline constexpr const char* kCacheValue = "Cache";

}  // namespace playdock::platform
