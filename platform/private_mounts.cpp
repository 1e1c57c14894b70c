#include "platform/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace playdock::platform {
namespace {

bool WriteProcFile(const char* file, std::string_view text) {
  const UniqueFd fd(open(file, O_WRONLY | O_CLOEXEC));
  return fd.Valid() && write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// "<id> <id> 1": the same user (or group) inside as outside, so that files, peers and the bus see who
// they always saw.
std::string SameIdMap(unsigned id) { return std::to_string(id) + " " + std::to_string(id) + " 1"; }

// Only system calls: the probe runs it in a child forked from a process of many threads, where another
// thread may have held the allocator's lock at the fork.
bool Enter(const std::string& user_map, const std::string& group_map) {
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return false;
  }
  if (!WriteProcFile("/proc/self/setgroups", "deny") || !WriteProcFile("/proc/self/uid_map", user_map) ||
      !WriteProcFile("/proc/self/gid_map", group_map)) {
    return false;
  }
  // Changes here go nowhere else, and nothing of them comes back.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool PrivateMountsAvailable() {
  static const bool available = [] {
    const std::string user_map = SameIdMap(getuid());
    const std::string group_map = SameIdMap(getgid());
    const pid_t child = fork();
    if (child == 0) {
      _exit(Enter(user_map, group_map) ? 0 : 1);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

bool EnterPrivateMounts() { return Enter(SameIdMap(getuid()), SameIdMap(getgid())); }

bool CoverFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return mount("playdock", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0700,size=16m") ==
         0;
}

bool CoverFile(const std::filesystem::path& file) {
  if (mount("/dev/null", file.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return false;
  }
  // A bind takes its flags only when made again.
  return mount(nullptr, file.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool ShowFolderAt(int folder, const std::filesystem::path& target) {
  std::error_code ignored;
  std::filesystem::create_directories(target, ignored);
  const std::string source = "/proc/self/fd/" + std::to_string(folder);
  return mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
}

}  // namespace playdock::platform
