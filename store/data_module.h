#pragma once

#include <filesystem>

#include "platform/data_layout.h"
#include "store/database.h"

namespace playdock::store {

// The database file's name, opened from the current directory (the program folder).
inline constexpr const char* kDatabaseFileName = platform::kDatabaseFileName;

// The shell's data module: owns the one connection that all shell code shares. It exists only in the
// shell role and is created before the main window.
class TData {
 public:
  explicit TData(std::filesystem::path file = kDatabaseFileName) : file_name_(std::move(file)) {}

  // Opens the database. False when the file cannot be opened: the connection then stays closed, every
  // later statement fails, and each caller deals with that. Telling the user is the program's business.
  bool DataModuleCreate();

  Database FDatabase;

 private:
  std::filesystem::path file_name_;
};

}  // namespace playdock::store
