#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstring>

namespace playdock::host {

// What the shell's side and a host agree on when a host process starts.

// The descriptor on which a host finds its connection to the client that started it.
inline constexpr int kClientConnectionDescriptor = 3;

// The argument, after "-Embedding", of a host started ahead of need: it starts what of the engine it can
// before it knows its profile. The next argument is the shell window's handle, in decimal: a spare may
// wait long for its open, and its watchdog must know that window from its start, or it would take the
// shell for gone and halt.
inline constexpr const char* kSpareHostArgument = "-Spare";

// A host launcher is the program started with this argument; it serves its client over the socket at
// kLauncherDescriptor (a sequenced-packet socket) and ends when the client closes it.
inline constexpr const char* kHostLauncherArgument = "-HostLauncher";
inline constexpr int kLauncherDescriptor = 3;

// A request to a launcher holds "working folder", "argument count", the arguments, then "NAME=value"
// entries, each ended by a zero byte, with the host's client connection passed beside it. The answer is
// the host's pid with a pidfd passed beside it, or a negative errno without one.
inline constexpr std::size_t kLargestLauncherRequest = 256 * 1024;

// One message over the launcher's socket, with room for one descriptor passed beside it.
struct DescriptorMessage {
  DescriptorMessage(void* bytes, std::size_t size) : data{bytes, size} {
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
  }
  DescriptorMessage(const DescriptorMessage&) = delete;
  DescriptorMessage& operator=(const DescriptorMessage&) = delete;

  // Passes `fd` beside the bytes; a negative one passes none.
  void Pass(int fd) {
    if (fd < 0) {
      header.msg_control = nullptr;
      header.msg_controllen = 0;
      return;
    }
    cmsghdr* passed = CMSG_FIRSTHDR(&header);
    passed->cmsg_level = SOL_SOCKET;
    passed->cmsg_type = SCM_RIGHTS;
    passed->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(passed), &fd, sizeof fd);
  }

  // The descriptor a received message carried, -1 without one. The receiver owns it.
  int Passed() const {
    const cmsghdr* passed = CMSG_FIRSTHDR(&header);
    int fd = -1;
    if (passed != nullptr && passed->cmsg_level == SOL_SOCKET && passed->cmsg_type == SCM_RIGHTS &&
        passed->cmsg_len == CMSG_LEN(sizeof(int))) {
      std::memcpy(&fd, CMSG_DATA(passed), sizeof fd);
    }
    return fd;
  }

  iovec data;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr header{};
};

}  // namespace playdock::host
