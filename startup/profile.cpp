#include "startup/profile.h"

#include <utility>

#include <filesystem>
#include <iostream>
#include <vector>

#include "platform/paths.h"

namespace playdock::startup {
namespace {

std::optional<std::string>& Root() {
  static std::optional<std::string> root;
  return root;
}

// False for a folder text that could leave the profile root: absolute, a drive, a leading separator, or a
// "..", "." or empty part (a separator at the start of an account name, or no name at all, would land on
// the folder above the account's).
bool IsBelowProfileRoot(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/' || (name.size() >= 2 && name[1] == ':')) {
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
    if (part == ".." || part == "." || part.empty()) {
      return false;
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return true;
}

void CheckFolderName(std::string_view name) {
  if (!IsBelowProfileRoot(name)) {
    throw ProfileNameError("不能用作缓存文件夹的名称：" + std::string(name));
  }
}

}  // namespace

bool IsProfileFolderName(std::string_view folder_name) {
  return folder_name.starts_with(kProfileFolders) && folder_name.size() > kProfileFolders.size() &&
         IsBelowProfileRoot(folder_name);
}

std::string ProfileRedirection::ProfileRoot() {
  if (!Root()) {
    // A persistent folder of the user's own, never one that a cache cleaner or an engine update may
    // empty; without one, the folder that holds the program folder.
    std::error_code error;
    std::filesystem::path folder = platform::DataFolder();
    std::filesystem::create_directories(folder, error);
    if (error) {
      folder = std::filesystem::path(platform::ProgramFolder()).parent_path().parent_path();
    }
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') {
      text.push_back('/');
    }
    Root() = text;
  }
  std::error_code ignored;
  std::filesystem::create_directory(*Root(), ignored);
  return *Root();
}

void ProfileRedirection::ClearProfileRoot() { Root().reset(); }

std::string ProfileRedirection::ProfileFolder(std::string_view folder_name) {
  CheckFolderName(folder_name);
  return (std::filesystem::path(ProfileRoot()) / platform::ToNativePath(folder_name)).string();
}

ProfileScope::ProfileScope(ProfileScope&& other) noexcept
    : redirection_(std::exchange(other.redirection_, nullptr)), folder_name_(std::move(other.folder_name_)) {}

ProfileScope::~ProfileScope() {
  if (redirection_ != nullptr) {
    redirection_->RestoreShellFolders();
  }
}

ProfileScope ProfileRedirection::Enter(std::string_view folder_name) {
  try {
    RedirectProfile(folder_name);
  } catch (...) {
    RestoreShellFolders();
    throw;
  }
  return ProfileScope(*this, std::string(folder_name));
}

void ProfileRedirection::RedirectProfile(std::string_view folder_name) {
  saved_ = false;
  const std::string folder = ProfileFolder(folder_name);
  saved_cookies_ = registry_.Read(kUserShellFolders, platform::kCookiesValue);
  saved_cache_ = registry_.Read(kUserShellFolders, platform::kCacheValue);
  saved_ = true;
  std::error_code ignored;  // a folder that cannot be made is not reported; the engine will say so
  std::filesystem::create_directories(folder, ignored);
  const platform::RegistryValue value{platform::RegistryValueType::kString, folder};
  registry_.Write(kUserShellFolders, platform::kCookiesValue, value);
  registry_.Write(kUserShellFolders, platform::kCacheValue, value);
}

bool ProfileRedirection::RestoreShellFolders() noexcept {
  if (!saved_) {
    return true;
  }
  bool restored = true;
  // Each value on its own: one that cannot be written must not keep the others pointing at a profile.
  const auto attempt = [&restored](const char* name, auto&& write) {
    try {
      write();
    } catch (const std::exception& error) {
      restored = false;
      std::cerr << "playdock: the setting \"" << name << "\" could not be restored: " << error.what() << '\n';
    }
  };
  const auto restore = [&](const char* name, const std::optional<platform::RegistryValue>& saved) {
    if (saved) {
      attempt(name, [&] { registry_.Write(kUserShellFolders, name, *saved); });
      attempt(name, [&] {
        registry_.Write(kShellFolders, name, {platform::RegistryValueType::kString, saved->data});
      });
    } else {
      attempt(name, [&] { registry_.DeleteValue(kUserShellFolders, name); });
      attempt(name, [&] { registry_.DeleteValue(kShellFolders, name); });
    }
  };
  restore(platform::kCookiesValue, saved_cookies_);
  restore(platform::kCacheValue, saved_cache_);
  return restored;
}

}  // namespace playdock::startup
