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

bool Enter() {
  const uid_t user = getuid();
  const gid_t group = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return false;
  }
  // The same user and group inside as outside, so that files, peers and the bus see who they always saw.
  if (!WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") ||
      !WriteProcFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1")) {
    return false;
  }
  // Changes here go nowhere else, and nothing of them comes back.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace

bool PrivateMountsAvailable() {
  static const bool available = [] {
    const pid_t child = fork();
    if (child == 0) {
      _exit(Enter() ? 0 : 1);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return available;
}

bool EnterPrivateMounts() { return Enter(); }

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
