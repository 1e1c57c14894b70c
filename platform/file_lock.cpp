/*
 * Opens the lock file and takes an exclusive flock on it, handing the descriptor to the caller as
 * the lock's owner.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace playdock::platform {

UniqueFd LockFileExclusively(const std::filesystem::path& lock_file, bool wait) {
  UniqueFd fd(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.Valid()) {
    throw std::system_error(errno, std::generic_category(), "cannot make the lock " + lock_file.string());
  }
  while (flock(fd.Get(), LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    // A signal can interrupt flock before the lock is taken, so that call is simply made again.
    if (errno == EINTR) {
      continue;
    }
    if (!wait && errno == EWOULDBLOCK) {
      return UniqueFd();
    }
    throw std::system_error(errno, std::generic_category(), "cannot lock " + lock_file.string());
  }
  return fd;
}

}  // namespace playdock::platform
