#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/unique_fd.h"

namespace playdock::platform {

// A mutex known by name to every process of the user: an exclusive lock on a file in the user's runtime
// folder, held for as long as the object lives. The lock goes with the process, so a crashed owner never
// leaves it behind, and child processes do not inherit it.
class NamedMutex {
 public:
  enum class Outcome { kCreated, kAlreadyExists };

  // kAlreadyExists when another holder has the name; the returned object then holds nothing.
  // Throws std::system_error when the lock file cannot be made at all.
  static std::unique_ptr<NamedMutex> Create(std::string_view name, Outcome& outcome);

  // Where the lock of a name lives; exposed so tests and tools can see whether it is held.
  static std::filesystem::path LockFile(std::string_view name);

  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

 private:
  explicit NamedMutex(UniqueFd lock) : lock_(std::move(lock)) {}
  UniqueFd lock_;
};

}  // namespace playdock::platform
