#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/paths.h"

namespace playdock::platform {

std::filesystem::path NamedMutex::LockFile(std::string_view name) {
  // Mutex names are program constants; keep only characters that are safe in a file name.
  std::string file_name;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    file_name.push_back(plain ? c : '_');
  }
  return RuntimeFolder() / (file_name + ".lock");
}

std::unique_ptr<NamedMutex> NamedMutex::Create(std::string_view name, Outcome& outcome) {
  const std::filesystem::path file = LockFile(name);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create the mutex " + file.string());
  }
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      outcome = Outcome::kAlreadyExists;
      return nullptr;
    }
    throw std::system_error(error, std::generic_category(), "cannot lock the mutex " + file.string());
  }
  outcome = Outcome::kCreated;
  return std::unique_ptr<NamedMutex>(new NamedMutex(fd));
}

NamedMutex::~NamedMutex() { ::close(fd_); }

}  // namespace playdock::platform
