#include "shell/window/scratch_data.h"

#include "host/contract/picture_folders.h"
#include "platform/file_ops.h"
#include "startup/profile.h"

namespace playdock::shell {

std::vector<std::filesystem::path> AnonymousProfileFolders(
    const std::filesystem::path& cache_root, const std::function<bool(const std::string&)>& used_by_account) {
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(cache_root, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.find("AppTemp") == std::string::npos) {
      continue;
    }
    // An account may carry those letters in its name; its login must survive the exit.
    if (used_by_account(std::string(startup::kProfileFolders) + name)) {
      continue;
    }
    folders.push_back(entry->path());
  }
  return folders;
}

void DeleteScratchData(const std::filesystem::path& scratch_folder, const std::filesystem::path& profile_root,
                       const std::function<bool(const std::string&)>& used_by_account) {
  for (const auto& root : {scratch_folder, profile_root}) {
    for (const auto& folder : AnonymousProfileFolders(root / "VelkorCache", used_by_account)) {
      platform::ShellDeletePath(folder);
    }
  }
  platform::ShellDeletePath(scratch_folder / host::kThumbnailFolder);
  // Whatever the first pass left (a file it could not take in one go).
  platform::DeleteFolderTree(scratch_folder / host::kThumbnailFolder);
  platform::ShellDeletePath(scratch_folder / host::kPagePictureFolder);
  platform::ShellDeletePath(scratch_folder / host::kCellPictureFolder);
}

}  // namespace playdock::shell
