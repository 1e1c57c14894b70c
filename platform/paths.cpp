#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace playdock::platform {
namespace {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return home;
  }
  return std::filesystem::temp_directory_path();
}

std::filesystem::path XdgFolder(const char* variable, const char* fallback_below_home) {
  // A relative value is ignored like a missing one, so the folder does not depend on the current
  // directory.
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
    return value;
  }
  return HomeFolder() / fallback_below_home;
}

}  // namespace

std::filesystem::path ToNativePath(std::string_view stored_text) {
  std::string text(stored_text);
  for (char& c : text) {
    if (c == '\\') {
      c = '/';
    }
  }
  return std::filesystem::path(text);
}

std::string PathText(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path ExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw std::system_error(error, "cannot locate the running program");
  }
  return path;
}

std::string ProgramFolder() {
  std::string folder = ExecutablePath().parent_path().string();
  // Callers can append a file name directly: /opt/app/playdock gives "/opt/app/", while a program
  // in the root folder keeps its single slash.
  if (folder.empty() || folder.back() != '/') {
    folder.push_back('/');
  }
  return folder;
}

std::filesystem::path RuntimeFolder() {
  if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value != nullptr && *value == '/') {
    return value;
  }
  // Without a session runtime folder, a private folder per user in /tmp serves the same purpose.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("playdock-" + std::to_string(getuid()));
  // An existing entry is accepted because an earlier run may have made it, so the checks below
  // decide whether it can be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw std::system_error(errno, std::generic_category(), "cannot create " + folder.string());
  }
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link fails the directory test even when it
  // leads to a folder. The owner is compared because other users can create names in the shared
  // temporary folder too.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
    throw std::runtime_error("runtime folder " + folder.string() + " is not a private folder of this user");
  }
  return folder;
}

std::filesystem::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config") / "playdock"; }

std::filesystem::path DataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share") / "playdock"; }

std::filesystem::path CacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache") / "playdock"; }

}  // namespace playdock::platform
