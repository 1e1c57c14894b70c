#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace playdock::shell {

class StatusBar;

// The user's download folder (the desktop's, else the home folder).
std::filesystem::path DownloadFolder();

// Where a page's download goes, as the person says: the save dialog in `folder` with the name the server
// suggested made safe, and a question before an existing file is replaced. The empty text when they
// decline.
std::string AskDownloadDestination(std::string_view suggested_name, std::string_view url,
                                   const std::filesystem::path& folder);

std::string DownloadProgressText(std::int32_t percent, const std::string& destination);

// Says how a download ended: in the status bar, and for a finished one with the offer to open its folder,
// for a failed one with a message.
void ReportDownloadEnded(StatusBar& status, bool succeeded, const std::string& destination);

inline constexpr const char* kDownloadFallbackName = "下载的文件";

}  // namespace playdock::shell
