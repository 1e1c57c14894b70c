/*
 * Fills a buffer from getrandom(), asking again for the rest after a short read.
 */
#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace playdock::platform {

void FillRandom(std::span<unsigned char> bytes) {
  for (std::size_t filled = 0; filled < bytes.size();) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    // A signal can interrupt the call before it delivers anything, so it is simply repeated.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      throw std::runtime_error("no random bytes");
    }
    filled += static_cast<std::size_t>(got);
  }
}

}  // namespace playdock::platform
