/*
 * Builds picture file names from a local time or a typed path, looking on the disk for names
 * already taken but creating nothing there.
 */
#include "shell/capture/capture_names.h"

#include <array>

namespace playdock::shell {

std::string TimeStampText(const std::tm& local) {
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
  return {text.data(), length};
}

std::filesystem::path TimeStampedPicture(const std::filesystem::path& folder, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  const std::string stamp = TimeStampText(local);
  std::filesystem::path candidate = folder / (stamp + ".bmp");
  for (int suffix = 1; std::filesystem::exists(candidate); ++suffix) {
    candidate = folder / (stamp + "-" + std::to_string(suffix) + ".bmp");
  }
  return candidate;
}

// The last path component decides: "pics.old/shot" becomes "pics.old/shot.bmp", "v1.2" counts as
// having the extension ".2", and a path ending in a slash comes back unchanged.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  const std::filesystem::path name = std::filesystem::path(path).filename();
  if (name.empty() || name.has_extension()) {
    return path;
  }
  return path + extension;
}

}  // namespace playdock::shell
