#pragma once

#include <cstdint>

namespace playdock::startup {

// Waits at least `milliseconds` (rounded up to the next 200 ms step; 0 still sleeps once) while keeping
// the thread's main loop served: after each 200 ms sleep, every pending event of the default main
// context is dispatched, so windows repaint and calls into this process are answered meanwhile.
void WaitWithMessages(std::uint32_t milliseconds);

}  // namespace playdock::startup
