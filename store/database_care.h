#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_layout.h"
#include "store/database.h"

namespace playdock::store {

// Whether a file is a sound database of ours: it opens, SQLite's quick check finds nothing wrong, and
// every table the programs read is there. `why` gets what is wrong.
bool IsSoundDatabase(const std::filesystem::path& file, std::string* why = nullptr);

// Where the backups of the database `file` are kept: "Backups" beside it.
inline std::filesystem::path BackupFolderOf(const std::filesystem::path& file) {
  return file.parent_path() / platform::kBackupFolderName;
}

// Copies of the user's database beside it ("Backups/MultOpenApp-YYYYMMDD-HHMMSS.dat", private), made
// with SQLite's online backup from the open connection, so that a copy is always a whole database.
class DatabaseBackups {
 public:
  using Clock = std::chrono::system_clock;
  explicit DatabaseBackups(std::filesystem::path folder, std::size_t keep = 5)
      : folder_(std::move(folder)), keep_(keep) {}

  const std::filesystem::path& Folder() const { return folder_; }
  // The backups, newest first.
  std::vector<std::filesystem::path> Newest() const;
  // A new backup of `db`, unless one was made on the same day already; the oldest beyond `keep` go.
  // False when none was made (one exists today, or the copy failed: nothing half-written is left).
  bool BackUpOncePerDay(Database& db, Clock::time_point now);
  // The newest backup that is a sound database.
  std::optional<std::filesystem::path> NewestSound() const;

 private:
  std::filesystem::path folder_;
  std::size_t keep_;
};

// What the start found of the user's database and did about it.
struct DatabaseRecovery {
  enum class Outcome {
    kSound,       // nothing to do
    kMissing,     // no file at all (said elsewhere)
    kFromBackup,  // damaged: kept aside, and the newest sound backup put in its place
    kRescued,     // damaged, no backup: kept aside, and what still reads carried into a fresh one
    kFailed,      // damaged, and nothing could be put in its place (kept as it is)
  };
  Outcome outcome = Outcome::kSound;
  std::string why;                   // what was wrong with it
  std::filesystem::path kept_aside;  // where the damaged file went
  std::filesystem::path backup;      // the backup it came back from
  std::size_t rescued_accounts = 0;  // accounts carried over
};

// Checks the database at `file` before the program opens it; a damaged, empty or unreadable one is kept
// aside under a dated name and replaced by the newest sound backup, or else by a fresh delivered
// database holding every row of the damaged one that still reads.
DatabaseRecovery RecoverDatabase(const std::filesystem::path& file, const DatabaseBackups& backups,
                                 DatabaseBackups::Clock::time_point now);

// What the person is told of a recovery at the start; nothing where there is nothing to tell.
std::optional<std::string> RecoveryMessage(const DatabaseRecovery& recovery);
inline constexpr const char* kDatabaseReadOnlyText =
    "本地数据文件无法写入，这次保存的账号、登录信息和设置都不会被保留：";

// Whether the program can keep what it writes there: the file and its folder are writable.
bool CanWriteDatabase(const std::filesystem::path& file);

}  // namespace playdock::store
