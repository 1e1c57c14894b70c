#include "store/database_care.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "platform/file_ops.h"
#include "store/schema_builder.h"

namespace playdock::store {
namespace {

// Every table the programs read, and how many columns each has in the delivered schema.
constexpr std::pair<const char*, int> kTables[] = {{"t_base", 2},          {"t_gamelist", 5},
                                                   {"t_gameurllist", 5},   {"t_usermanage", 5},
                                                   {"t_userinfotable", 4}, {"t_history", 4}};

// "YYYYMMDD-HHMMSS" of the local time; the day alone is its first eight characters.
std::string Stamp(DatabaseBackups::Clock::time_point now) {
  const std::time_t seconds = DatabaseBackups::Clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

struct CloseSqlite {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqlitePtr = std::unique_ptr<sqlite3, CloseSqlite>;

SqlitePtr OpenReadOnly(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  SqlitePtr owned(db);
  return code == SQLITE_OK ? std::move(owned) : nullptr;
}

// Copies the rows of one table that still read, in order, up to the first one that does not.
std::size_t CarryRows(Database& target, sqlite3* source, const char* table, int columns) {
  sqlite3_stmt* raw = nullptr;
  const std::string select = std::string("select * from ") + table;  // table names are our own
  if (sqlite3_prepare_v2(source, select.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return 0;
  }
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> rows(raw, &sqlite3_finalize);
  if (sqlite3_column_count(raw) != columns) {
    return 0;
  }
  std::string insert = std::string("insert or replace into ") + table + " values (";
  for (int i = 0; i < columns; ++i) {
    insert += i == 0 ? "?" : ",?";
  }
  insert += ")";
  std::size_t carried = 0;
  while (sqlite3_step(raw) == SQLITE_ROW) {
    auto statement = target.Prepare(insert);
    for (int i = 0; i < columns; ++i) {
      const unsigned char* text = sqlite3_column_text(raw, i);
      statement.Bind(i + 1, text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    statement.Run();
    ++carried;
  }
  return carried;
}

}  // namespace

bool IsSoundDatabase(const std::filesystem::path& file, std::string* why) {
  const auto say = [&](std::string text) {
    if (why != nullptr) {
      *why = std::move(text);
    }
    return false;
  };
  std::error_code error;
  if (std::filesystem::file_size(file, error) == 0 || error) {
    return say(error ? error.message() : "the file is empty");
  }
  const SqlitePtr db = OpenReadOnly(file);
  if (!db) {
    return say("it does not open");
  }
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return say(sqlite3_errmsg(db.get()));
  }
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> check(raw, &sqlite3_finalize);
  const int step = sqlite3_step(raw);
  const unsigned char* verdict = step == SQLITE_ROW ? sqlite3_column_text(raw, 0) : nullptr;
  if (verdict == nullptr || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
    return say(verdict != nullptr ? reinterpret_cast<const char*>(verdict) : sqlite3_errmsg(db.get()));
  }
  for (const auto& [table, columns] : kTables) {
    sqlite3_stmt* probe = nullptr;
    const std::string sql = std::string("select * from ") + table + " limit 0";
    const int prepared = sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &probe, nullptr);
    const bool fits = prepared == SQLITE_OK && sqlite3_column_count(probe) == columns;
    sqlite3_finalize(probe);
    if (!fits) {
      return say(std::string("the table ") + table + " is missing or changed");
    }
  }
  return true;
}

std::vector<std::filesystem::path> DatabaseBackups::Newest() const {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && name.starts_with("MultOpenApp-") && name.ends_with(".dat")) {
      found.push_back(entry.path());
    }
  }
  // The names carry their time, so they sort as they were made.
  std::ranges::sort(found, std::greater<>());
  return found;
}

bool DatabaseBackups::BackUpOncePerDay(Database& db, Clock::time_point now) {
  const std::string day = Stamp(now).substr(0, 8);
  const auto made = Newest();
  if (!made.empty() && made.front().filename().string().substr(12, 8) == day) {
    return false;
  }
  try {
    platform::CreatePrivateFolders(folder_);
  } catch (const std::exception&) {
    return false;
  }
  const std::filesystem::path target = folder_ / ("MultOpenApp-" + Stamp(now) + ".dat");
  const std::filesystem::path partial = target.string() + ".partial";
  bool copied = false;
  {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(partial.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const SqlitePtr copy(raw);
    if (opened == SQLITE_OK && db.Handle() != nullptr) {
      if (sqlite3_backup* backup = sqlite3_backup_init(raw, "main", db.Handle(), "main")) {
        copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
      }
    }
  }
  std::error_code error;
  if (!copied) {
    std::filesystem::remove(partial, error);
    return false;
  }
  platform::MakePrivate(partial);
  std::filesystem::rename(partial, target, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return false;
  }
  platform::SyncFolder(folder_);
  const auto all = Newest();
  for (std::size_t i = keep_; i < all.size(); ++i) {
    std::filesystem::remove(all[i], error);
  }
  return true;
}

std::optional<std::filesystem::path> DatabaseBackups::NewestSound() const {
  for (const auto& backup : Newest()) {
    if (IsSoundDatabase(backup)) {
      return backup;
    }
  }
  return std::nullopt;
}

DatabaseRecovery RecoverDatabase(const std::filesystem::path& file, const DatabaseBackups& backups,
                                 DatabaseBackups::Clock::time_point now) {
  DatabaseRecovery recovery;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    recovery.outcome = DatabaseRecovery::Outcome::kMissing;
    return recovery;
  }
  if (IsSoundDatabase(file, &recovery.why)) {
    return recovery;
  }
  // Kept aside whole (with its journal), never overwritten: it may hold what no backup has.
  recovery.kept_aside = file.string() + ".damaged-" + Stamp(now);
  std::filesystem::rename(file, recovery.kept_aside, error);
  if (error) {
    recovery.kept_aside.clear();
    recovery.outcome = DatabaseRecovery::Outcome::kFailed;
    return recovery;
  }
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(file.string() + side, recovery.kept_aside.string() + side, ignored);
  }
  try {
    if (const auto backup = backups.NewestSound()) {
      const std::filesystem::path partial = file.string() + ".restoring";
      std::filesystem::copy_file(*backup, partial, std::filesystem::copy_options::overwrite_existing);
      platform::MakePrivate(partial);
      std::filesystem::rename(partial, file);
      recovery.outcome = DatabaseRecovery::Outcome::kFromBackup;
      recovery.backup = *backup;
      return recovery;
    }
    const std::filesystem::path fresh = file.string() + ".rescuing";
    BuildDeliveredDatabase(fresh);
    {
      Database target;
      target.Open(fresh);
      TransactionScope transaction(target);
      if (const SqlitePtr source = OpenReadOnly(recovery.kept_aside)) {
        for (const auto& [table, columns] : kTables) {
          const std::size_t carried = CarryRows(target, source.get(), table, columns);
          if (std::string_view(table) == "t_usermanage") {
            recovery.rescued_accounts = carried;
          }
        }
      }
      transaction.Commit();
    }
    platform::MakePrivate(fresh);
    std::filesystem::rename(fresh, file);
    recovery.outcome = DatabaseRecovery::Outcome::kRescued;
  } catch (const std::exception&) {
    // Nothing could take its place: the damaged file goes back, and the start says so.
    std::filesystem::rename(recovery.kept_aside, file, error);
    recovery.kept_aside.clear();
    recovery.outcome = DatabaseRecovery::Outcome::kFailed;
  }
  return recovery;
}

std::optional<std::string> RecoveryMessage(const DatabaseRecovery& recovery) {
  const std::string kept = recovery.kept_aside.filename().string();
  switch (recovery.outcome) {
    case DatabaseRecovery::Outcome::kSound:
    case DatabaseRecovery::Outcome::kMissing:
      return std::nullopt;
    case DatabaseRecovery::Outcome::kFromBackup: {
      // "MultOpenApp-YYYYMMDD-HHMMSS.dat": the time it was made.
      const std::string name = recovery.backup.filename().string();
      const std::string when = name.size() >= 27 ? name.substr(12, 4) + "-" + name.substr(16, 2) + "-" +
                                                       name.substr(18, 2) + " " + name.substr(21, 2) + ":" +
                                                       name.substr(23, 2)
                                                 : name;
      return "本地数据文件已损坏，已另存为“" + kept + "”，并用 " + when + " 的备份恢复了账号和设置。";
    }
    case DatabaseRecovery::Outcome::kRescued:
      return "本地数据文件已损坏，已另存为“" + kept + "”。没有可用的备份，已把还能读出的数据（" +
             std::to_string(recovery.rescued_accounts) + " 个账号）放进新的数据文件。";
    case DatabaseRecovery::Outcome::kFailed:
      // What SQLite said stays out of it: the person can do nothing with it, and it is no Chinese text.
      return std::string(
          "本地数据文件已损坏，也无法换上备份或新的数据文件；这次保存的账号和设置可能无法保留。");
  }
  return std::nullopt;
}

bool CanWriteDatabase(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  return access(file.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

}  // namespace playdock::store
