/*
 * Alternates fixed sleeps with draining the default main context until the elapsed ticks exceed
 * the request.
 */
#include "startup/wait_with_messages.h"

#include <glib.h>

#include <chrono>
#include <thread>

#include "platform/ticks.h"

namespace playdock::startup {

void WaitWithMessages(std::uint32_t milliseconds) {
  const std::uint32_t start = platform::TickCount();
  // Unsigned subtraction survives a wrap of the counter: from 0xFFFFFFF0 to 0x10 gives 32.
  while (static_cast<std::uint32_t>(platform::TickCount() - start) <= milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    while (g_main_context_iteration(nullptr, FALSE) != FALSE) {
    }
  }
}

}  // namespace playdock::startup
