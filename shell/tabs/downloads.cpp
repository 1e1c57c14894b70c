/*
 * Picks the place for a download and tells the person how it went. A destination comes from
 * AskDownloadDestination as a full path, or as empty text when there is none to use. The progress
 * and end reports take that same path and show only its file name.
 */
#include "shell/tabs/downloads.h"

#include <gio/gio.h>
#include <glib.h>

#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "shell/tabs/status_bar.h"

namespace playdock::shell {
namespace {

std::string NameOf(const std::string& destination) {
  return platform::PathText(std::filesystem::path(destination).filename());
}

// The last part of the address's path, for a server that suggests no name.
std::string NameInAddress(std::string_view url) {
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1));
}

}  // namespace

std::filesystem::path DownloadFolder() {
  // GLib owns this string, so it is not freed; it is null when no download folder is configured.
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path(g_get_home_dir());
}

std::string AskDownloadDestination(std::string_view suggested_name, std::string_view url,
                                   const std::filesystem::path& folder) {
  // Whatever the server suggests, it names one file in the folder the person is shown.
  std::string name = platform::SafeFileName(suggested_name);
  if (name.empty()) {
    name = platform::SafeFileName(NameInAddress(url));
  }
  if (name.empty()) {
    name = kDownloadFallbackName;
  }
  platform::SaveFileRequest request{"另存为", "所有文件", "*", name, platform::PathText(folder), false};
  const std::optional<std::filesystem::path> file = platform::AskFileToSave(request);
  std::error_code error;
  // The error_code overload keeps a failed lookup from throwing. A file that does not exist yet is
  // simply not a directory and passes.
  if (!file || !file->is_absolute() || std::filesystem::is_directory(*file, error)) {
    return {};
  }
  return file->string();
}

std::string DownloadProgressText(std::int32_t percent, const std::string& destination) {
  return "正在下载 " + NameOf(destination) + "：" + std::to_string(percent) + "%";
}

void ReportDownloadEnded(StatusBar& status, bool succeeded, const std::string& destination) {
  const std::string name = NameOf(destination);
  if (!succeeded) {
    status.ShowText("下载失败：" + name);
    platform::ShowMessage("下载失败：" + name, "提示", platform::MessageIcon::kError);
    return;
  }
  status.ShowText("下载完成：" + name);
  if (platform::ShowMessage("下载完成：" + name + "\n要打开所在的文件夹吗？", "提示",
                            platform::MessageIcon::kQuestion, platform::MessageButtons::kYesNo,
                            1) != platform::MessageAnswer::kYes) {
    return;
  }
  gchar* folder =
      g_filename_to_uri(std::filesystem::path(destination).parent_path().c_str(), nullptr, nullptr);
  if (folder != nullptr) {
    // The desktop's file manager; where there is none, nothing more happens.
    g_app_info_launch_default_for_uri(folder, nullptr, nullptr);
    g_free(folder);
  }
}

}  // namespace playdock::shell
