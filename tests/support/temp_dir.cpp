/*
 * Gives tests a scratch folder, whole-file reading and writing, and a folder that refuses writes.
 * A ReadOnlyFolder placed below a TempDir must be destroyed first: the TempDir destructor ignores
 * errors, so whatever a still locked folder holds would stay on disk.
 */
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace playdock::testing {

TempDir::TempDir() {
  // mkdtemp replaces the six X in place, so it needs a writable, null-terminated string, and path_
  // can be taken from it only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "playdock-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

bool SetImmutable(const std::filesystem::path& folder, bool immutable) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::permissions(folder_,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (geteuid() == 0) {
    immutable_ = SetImmutable(folder_, true);
  }
  // Root on a file system without the flag leaves immutable_ false, and so Effective() false.
  effective_ = geteuid() != 0 || immutable_;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  // The flag has to go first, since Linux refuses a mode change on an immutable folder.
  if (immutable_) {
    SetImmutable(folder_, false);
  }
  std::error_code ignored;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
}

}  // namespace playdock::testing
