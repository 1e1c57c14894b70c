#pragma once

#include <filesystem>

namespace playdock::testing {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

 private:
  std::filesystem::path path_;
};

// Makes a folder unwritable for as long as it lives: no write permission, and for root (whom permissions
// do not stop) the file system's immutable flag where the file system has one. `Effective()` says
// whether writing into it is really refused.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Effective() const { return effective_; }

 private:
  std::filesystem::path folder_;
  bool immutable_ = false;
  bool effective_ = false;
};

// Reads a whole file; empty when it does not exist.
std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, std::string_view text);

}  // namespace playdock::testing
