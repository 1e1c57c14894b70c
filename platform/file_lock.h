#pragma once

#include <filesystem>

#include "platform/unique_fd.h"

namespace playdock::platform {

// An exclusive lock (flock) on `lock_file`, made if missing, held for as long as the returned descriptor
// lives. With `wait`, waits for another holder to let go; without, an invalid descriptor means another
// holder has it. Throws std::system_error when the file cannot be made or locked. The descriptor is
// close-on-exec, so child processes never inherit the lock.
UniqueFd LockFileExclusively(const std::filesystem::path& lock_file, bool wait);

}  // namespace playdock::platform
