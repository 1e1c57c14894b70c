#pragma once

#include <filesystem>

namespace playdock::platform {

// A file a package puts into the program folder it installs: that folder is the package manager's, never
// the program's to write, whoever runs it (root too).
inline constexpr const char* kPackagedMarker = "playdock.packaged";

// The user's database in its data folder; its backups are in "Backups" beside it.
inline constexpr const char* kDatabaseFileName = "MultOpenApp.dat";
inline constexpr const char* kBackupFolderName = "Backups";

// Where the program keeps what it writes for its user. Decided from the program folder alone, so the
// shell, its hosts and the updater, each in a process of its own, find the same folders.
// - Portable: the program folder can be written (a build's program folder, a copy in the user's own
//   folder): as it always was, the database is opened from the current folder (the program folder it is
//   started in) and the scratch pictures live beside the program.
// - Installed: a package put the program where the user cannot write, or marked it as its own: the
//   user's database lives in DataFolder() (made from the delivered one at the first start) and the
//   scratch pictures (Temp/, WebImage/, WebCell/) in CacheFolder().
// Profile folders are below DataFolder() in both.
struct DataLayout {
  bool portable = true;
  std::filesystem::path data_folder;     // the folder of the user's database; empty: the current folder
  std::filesystem::path scratch_folder;  // the folder of the scratch picture folders
};

// The layout of this program folder, for this user now.
DataLayout LayoutOf(const std::filesystem::path& program_folder);
// The layout of the running program's folder, decided at the first call of the process.
const DataLayout& ProgramLayout();

}  // namespace playdock::platform
