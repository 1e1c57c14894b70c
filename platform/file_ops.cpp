#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/unique_fd.h"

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

void WriteDurably(const std::filesystem::path& file, const std::string& text) {
  const UniqueFd out(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!out.Valid()) {
    throw std::runtime_error("cannot write " + file.string());
  }
  // An existing file keeps its mode through O_TRUNC: it is made private here as well.
  fchmod(out.Get(), 0600);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t step = write(out.Get(), text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) {
      continue;
    }
    if (step <= 0) {
      throw std::runtime_error("cannot write " + file.string());
    }
    written += static_cast<std::size_t>(step);
  }
  if (fsync(out.Get()) != 0) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

void SyncFolder(const std::filesystem::path& folder) {
  const UniqueFd directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Valid()) {
    fsync(directory.Get());
  }
}

void ReplaceFileDurably(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path temporary = file.string() + ".new";
  WriteDurably(temporary, text);
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot replace " + file.string());
  }
  SyncFolder(file.parent_path());
}

void ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path temporary = file.string() + ".part";
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      error = std::make_error_code(std::errc::io_error);
    }
  }
  if (!error) {
    std::filesystem::rename(temporary, file, error);
  }
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + file.string());
  }
}

void CreatePrivateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) {
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) {
    return;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    CreatePrivateFolders(folder.parent_path());
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot make the folder " + folder.string());
  }
  // mkdir's mode passes through the umask; only the owner's rights matter here, and a umask never adds any.
  chmod(folder.c_str(), 0700);
}

namespace {

void TakeOthersRights(const std::filesystem::path& path, bool is_folder) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
    return;
  }
  if ((info.st_mode & 077) != 0) {
    chmod(path.c_str(), (info.st_mode & 0700) | (is_folder ? 0700 : 0600));
  }
}

}  // namespace

void MakePrivate(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || std::filesystem::is_symlink(status) || !std::filesystem::exists(status)) {
    return;
  }
  const bool is_folder = std::filesystem::is_directory(status);
  TakeOthersRights(path, is_folder);
  if (!is_folder) {
    return;
  }
  for (auto entry = std::filesystem::recursive_directory_iterator(
           path, std::filesystem::directory_options::skip_permission_denied, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    TakeOthersRights(entry->path(), entry->is_directory(error) && !entry->is_symlink(error));
  }
}

}  // namespace playdock::platform
