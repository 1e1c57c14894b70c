#include "platform/file_ops.h"

#include <system_error>

namespace playdock::platform {

bool ShellDeletePath(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    return false;
  }
  std::filesystem::remove_all(path, error);
  return !error;
}

void DeleteFolderTree(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::directory_iterator entries(path, error);
  if (error) {
    return;
  }
  for (const auto& entry : entries) {
    // A link to a folder is an entry of this folder, not a part of its tree.
    if (entry.is_directory(error) && !entry.is_symlink(error)) {
      DeleteFolderTree(entry.path());
    } else {
      std::filesystem::remove(entry.path(), error);
    }
  }
  std::filesystem::remove(path, error);  // fails, silently, when something is left
}

}  // namespace playdock::platform
