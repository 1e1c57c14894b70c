#pragma once

#include <cstdint>

namespace playdock::platform {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the system tick count the program's
// timing rules are written against. Differences must be taken unsigned.
std::uint32_t TickCount();

}  // namespace playdock::platform
