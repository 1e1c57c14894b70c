#include "host/server/host_confinement.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/data_layout.h"
#include "platform/file_ops.h"
#include "platform/login_key.h"
#include "platform/paths.h"
#include "platform/private_mounts.h"
#include "platform/unique_fd.h"

namespace playdock::host {
namespace {

namespace fs = std::filesystem;

// A folder laid over at the start, with a descriptor of the folder underneath: the host's own profile
// below it is reached through that descriptor until it is shown again.
struct Covered {
  fs::path folder;
  platform::UniqueFd real;
};

struct Confinement {
  bool entered = false;
  std::vector<Covered> covered;
};

Confinement& State() {
  static Confinement state;
  return state;
}

fs::path Normal(const fs::path& path) {
  std::error_code ignored;
  return fs::absolute(path, ignored).lexically_normal();
}

// `path` relative to `folder` when it is that folder or below it.
std::optional<fs::path> Below(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  if (relative.empty() || *relative.begin() == "..") {
    return std::nullopt;
  }
  return relative == "." ? fs::path() : relative;
}

// Made where missing, only the user's; a folder that cannot be made shows as such at its first use.
void MakeFolder(const fs::path& folder) {
  try {
    platform::CreatePrivateFolders(folder);
  } catch (const std::runtime_error&) {
  }
}

platform::UniqueFd OpenFolder(const fs::path& folder) {
  return platform::UniqueFd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

void Cover(const fs::path& folder) {
  MakeFolder(folder);
  platform::UniqueFd real = OpenFolder(folder);
  if (real.Valid() && platform::CoverFolder(folder)) {
    State().covered.push_back({Normal(folder), std::move(real)});
  } else {
    std::cerr << "playdock: cannot lay a folder out of the host's sight: " << folder << '\n';
  }
}

// Where `folder` really is from this host's view: through the descriptor of a covered folder that holds it.
fs::path RealPath(const fs::path& folder) {
  for (const auto& covered : State().covered) {
    if (const auto relative = Below(folder, covered.folder); relative && covered.real.Valid()) {
      return fs::path("/proc/self/fd/" + std::to_string(covered.real.Get())) / *relative;
    }
  }
  return folder;
}

}  // namespace

void ConfineHostAtStart() {
  Confinement& state = State();
  if (state.entered || !platform::EnterPrivateMounts()) {
    return;
  }
  state.entered = true;
  // Every profile is below the data folder; so is an installed program's database with its backups.
  Cover(platform::DataFolder());
  const platform::DataLayout& layout = platform::ProgramLayout();
  if (layout.portable) {
    // A portable database lives beside the program, which the host still runs from: the file and its
    // companions are laid over one by one (the engine never replaces them), the backups as a folder.
    const fs::path data = Normal(layout.data_folder.empty() ? fs::current_path() : layout.data_folder);
    std::error_code error;
    for (fs::directory_iterator entry(data, error), end; !error && entry != end; entry.increment(error)) {
      if (entry->path().filename().string().starts_with(platform::kDatabaseFileName) &&
          entry->is_regular_file(error) && !platform::CoverFile(entry->path())) {
        std::cerr << "playdock: cannot lay the database out of the host's sight: " << entry->path() << '\n';
      }
    }
    Cover(data / platform::kBackupFolderName);
  }
  // The configuration folder is laid over once the host has read its settings; the key before.
  std::error_code ignored;
  if (fs::exists(platform::LoginKeyFile(), ignored) && !platform::CoverFile(platform::LoginKeyFile())) {
    std::cerr << "playdock: cannot lay the login key out of the host's sight\n";
  }
}

void ShowOnlyOwnFolders(const std::vector<fs::path>& own) {
  Confinement& state = State();
  for (const fs::path& given : own) {
    const fs::path folder = Normal(given);
    const fs::path real = RealPath(folder);
    MakeFolder(real);
    for (const auto& removed : RemoveLinksBelow(real)) {
      std::cerr << "playdock: removed a link from the profile folder: " << removed.lexically_relative(real)
                << '\n';
    }
    if (!state.entered) {
      continue;
    }
    platform::UniqueFd opened = OpenFolder(real);
    if (!opened.Valid()) {
      std::cerr << "playdock: cannot open the profile folder " << folder << '\n';
      continue;
    }
    // A folder of a profile root elsewhere (tests, a root that moved): its siblings are laid over now.
    if (real == folder) {
      Cover(folder.parent_path());
    }
    if (!platform::ShowFolderAt(opened.Get(), folder)) {
      std::cerr << "playdock: cannot show the profile folder " << folder << '\n';
    }
  }
  if (state.entered) {
    Cover(platform::ConfigFolder());
  }
  // No descriptor of what is laid over stays open: another process of the user could reach it through
  // this process's descriptors.
  for (auto& covered : state.covered) {
    covered.real.Reset();
  }
}

std::vector<fs::path> RemoveLinksBelow(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, fs::directory_options::none, error), end;
       !error && entry != end; entry.increment(error)) {
    const fs::file_status status = entry->symlink_status(error);
    if (error) {
      break;
    }
    if (status.type() != fs::file_type::regular && status.type() != fs::file_type::directory) {
      found.push_back(entry->path());
    }
  }
  std::vector<fs::path> removed;
  for (const auto& path : found) {
    if (fs::remove(path, error)) {
      removed.push_back(path);
    }
  }
  return removed;
}

}  // namespace playdock::host
