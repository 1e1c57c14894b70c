#pragma once

#include <unistd.h>

#include <utility>

namespace playdock::platform {

// Owns one file descriptor and closes it when it goes. As a member it also closes the descriptor when a
// later step of the owner's constructor throws.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset(other.Release());
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Hands the descriptor on; this object owns nothing afterwards.
  int Release() { return std::exchange(fd_, -1); }
  // Closes what is owned (if anything) and owns `fd` instead. Returns close()'s result, 0 when nothing
  // was owned.
  int Reset(int fd = -1) {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = fd;
    return result;
  }

 private:
  int fd_ = -1;
};

}  // namespace playdock::platform
