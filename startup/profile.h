#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/shell_folders.h"
#include "platform/user_registry.h"

namespace playdock::startup {

using platform::kShellFolders;
using platform::kUserShellFolders;

class ProfileNameError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class ProfileRedirection;

// The user's cookie and cache settings pointed at one profile folder for as long as the scope lives: a host
// started meanwhile takes that folder for its pages. Only ProfileRedirection::Enter makes one, and whatever
// starts a host takes one, so that no host can start outside the redirection. When it ends, the settings
// are back as they were (never throwing).
class ProfileScope {
 public:
  ProfileScope(ProfileScope&& other) noexcept;
  ProfileScope& operator=(ProfileScope&&) = delete;
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;
  ~ProfileScope();

  // The stored folder text the settings point at, such as "VelkorCache\\name".
  const std::string& FolderName() const { return folder_name_; }

 private:
  friend class ProfileRedirection;
  ProfileScope(ProfileRedirection& redirection, std::string folder_name)
      : redirection_(&redirection), folder_name_(std::move(folder_name)) {}

  ProfileRedirection* redirection_;
  std::string folder_name_;
};

// Points the user's cookie and cache settings at one profile folder for the moment a tab's host starts,
// and puts them back afterwards. Profile folders live below the profile root, a persistent folder of the
// user that is computed once per run.
class ProfileRedirection {
 public:
  explicit ProfileRedirection(platform::UserRegistry registry) : registry_(std::move(registry)) {}

  // The profile root, ending in "/"; made if missing. The same for the whole run.
  static std::string ProfileRoot();
  // Forgets the root, so the next redirection computes it again (done when the main window is created).
  static void ClearProfileRoot();

  // The settings redirected to `folder_name` (as RedirectProfile) until the scope ends. A refused name or a
  // failed write reaches the caller with whatever was changed already put back.
  [[nodiscard]] ProfileScope Enter(std::string_view folder_name);

  // Saves the current settings, creates the folder below the profile root and points both settings at
  // it. `folder_name` is a stored folder text such as "VelkorCache\\name"; one that could leave the
  // profile root (absolute, a drive, a leading separator, a ".." part) raises ProfileNameError before
  // anything is read or written.
  void RedirectProfile(std::string_view folder_name);

  // Writes back what the latest redirection saved, value types included; a value that did not exist
  // before is removed again. Nothing happens when that redirection refused its name. Never throws: a
  // value that cannot be written back is reported on standard error and the others are still restored.
  // False when anything could not be restored.
  bool RestoreShellFolders() noexcept;

  // The absolute profile folder of a stored folder text (checked as above).
  static std::string ProfileFolder(std::string_view folder_name);

 private:
  platform::UserRegistry registry_;
  bool saved_ = false;
  std::optional<platform::RegistryValue> saved_cookies_;
  std::optional<platform::RegistryValue> saved_cache_;
};

// The folder that holds every profile folder, as stored texts begin with it.
inline constexpr std::string_view kProfileFolders = "VelkorCache\\";

// True for a stored folder text that names one folder strictly below "VelkorCache\\" (an account's or an
// anonymous profile) and passes the redirection's check: only such folders are ever deleted.
bool IsProfileFolderName(std::string_view folder_name);

}  // namespace playdock::startup
