#pragma once

#include <span>

namespace playdock::platform {

// Fills `bytes` from the kernel's random source, for keys. Throws std::runtime_error when it cannot.
void FillRandom(std::span<unsigned char> bytes);

}  // namespace playdock::platform
