/*
 * Turns a name into a lock file path and holds that file's lock through the object's descriptor,
 * never waiting for another holder.
 */
#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/file_lock.h"
#include "platform/paths.h"

namespace playdock::platform {

std::filesystem::path NamedMutex::LockFile(std::string_view name) {
  // Mutex names are program constants; keep only characters that are safe in a file name.
  std::string file_name;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    // Names that differ only in replaced characters share one lock: "a/b" and "a b" both give
    // a_b.lock.
    file_name.push_back(plain ? c : '_');
  }
  return RuntimeFolder() / (file_name + ".lock");
}

std::unique_ptr<NamedMutex> NamedMutex::Create(std::string_view name, Outcome& outcome) {
  UniqueFd lock = LockFileExclusively(LockFile(name), /*wait=*/false);
  if (!lock.Valid()) {
    outcome = Outcome::kAlreadyExists;
    return nullptr;
  }
  outcome = Outcome::kCreated;
  return std::unique_ptr<NamedMutex>(new NamedMutex(std::move(lock)));
}

// The lock goes with lock_; the file itself stays in the folder for the next holder.
NamedMutex::~NamedMutex() = default;

}  // namespace playdock::platform
