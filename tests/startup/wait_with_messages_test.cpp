/*
 * Checks that the wait keeps dispatching GLib main loop sources while it blocks, and that it lasts
 * at least the requested time, with 200 ms as the floor even for 0.
 */
#include "startup/wait_with_messages.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>

namespace playdock::startup {
namespace {

using Clock = std::chrono::steady_clock;

TEST(WaitWithMessages, ServesTheMainLoopWhileItWaits) {
  int idle_runs = 0;
  g_idle_add_once([](gpointer data) { ++*static_cast<int*>(data); }, &idle_runs);
  int timer_runs = 0;
  const guint timer = g_timeout_add(
      100,
      [](gpointer data) -> gboolean {
        ++*static_cast<int*>(data);
        return G_SOURCE_CONTINUE;
      },
      &timer_runs);
  WaitWithMessages(600);
  // The timer keeps itself alive and writes to a local of this test, so it has to go before the
  // test returns.
  g_source_remove(timer);
  EXPECT_EQ(idle_runs, 1);
  EXPECT_GE(timer_runs, 2);
}

TEST(WaitWithMessages, LastsAtLeastTheRequestedTimeAndZeroStillSleepsOnce) {
  for (const std::uint32_t ms : {0u, 1u, 450u}) {
    const auto start = Clock::now();
    WaitWithMessages(ms);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(elapsed, std::max<std::int64_t>(ms, 200)) << ms;
  }
}

}  // namespace
}  // namespace playdock::startup
