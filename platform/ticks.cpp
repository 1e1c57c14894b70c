/*
 * Cuts the steady clock's milliseconds down to 32 bits.
 */
#include "platform/ticks.h"

#include <chrono>

namespace playdock::platform {

std::uint32_t TickCount() {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count();
  // Unsigned differences survive the wrap: 5 - 4294967290 is 11.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

}  // namespace playdock::platform
