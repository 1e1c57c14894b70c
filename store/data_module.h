#pragma once

#include <filesystem>

#include "store/database.h"

namespace playdock::store {

// The database file's name, opened from the current directory (the program folder).
inline constexpr const char* kDatabaseFileName = "MultOpenApp.dat";

// The shell's data module: owns the one connection that all shell code shares. It exists only in the
// shell role and is created before the main window.
class TData {
 public:
  explicit TData(std::filesystem::path file = kDatabaseFileName) : file_name_(std::move(file)) {}

  // Opens the database. A file that cannot be opened is reported to the user and start-up goes on with
  // the connection closed: every later statement then fails, and each caller deals with that.
  void DataModuleCreate();

  Database FDatabase;

 private:
  std::filesystem::path file_name_;
};

// The shared data module of the running shell. Throws std::logic_error before one is installed.
TData& Data();
void InstallDataModule(TData* data);

}  // namespace playdock::store
