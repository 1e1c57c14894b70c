#include "host/contract/host_traffic.h"

#include <gtest/gtest.h>

#include <glib-unix.h>
#include <unistd.h>

namespace playdock::testing {
namespace {

// Iterates the thread's default context, as the program's main loop does, until `done` or the limit;
// returns how many times it woke up.
int IterateDefaultUntil(const bool& done, guint limit_ms) {
  bool timed_out = false;
  const guint timer = g_timeout_add(
      limit_ms,
      [](gpointer out) -> gboolean {
        *static_cast<bool*>(out) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out);
  int wake_ups = 0;
  while (!done && !timed_out) {
    g_main_context_iteration(nullptr, TRUE);
    ++wake_ups;
  }
  if (!timed_out) {
    g_source_remove(timer);
  }
  return wake_ups;
}

// The host-traffic context is served from the default one while nothing waits on a host. Serving it must
// not keep the default loop from sleeping: a loop that wakes at once, every time, holds a whole core for as
// long as the program runs.
TEST(HostTraffic, AnIdleProgramSleepsAndTheTrafficStillArrivesAlsoOnDescriptorsAddedLater) {
  GMainContext* traffic = host::HostTrafficContext();
  const bool never = false;
  // 300 ms of nothing: a sleeping loop wakes for the timer and little else; a spinning one, thousands of
  // times.
  EXPECT_LT(IterateDefaultUntil(never, 300), 20);

  // A timer of the traffic context fires while the default loop runs.
  bool fired = false;
  GSource* timer = g_timeout_source_new(50);
  g_source_set_callback(
      timer,
      [](gpointer out) -> gboolean {
        *static_cast<bool*>(out) = true;
        return G_SOURCE_REMOVE;
      },
      &fired, nullptr);
  g_source_attach(timer, traffic);
  g_source_unref(timer);
  IterateDefaultUntil(fired, 5000);
  EXPECT_TRUE(fired);

  // A descriptor the traffic context starts watching later (a new connection) is polled from then on.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  bool readable = false;
  GSource* watch = g_unix_fd_source_new(pipe_ends[0], G_IO_IN);
  g_source_set_callback(watch,
                        // A descriptor source calls back with its descriptor and condition first.
                        reinterpret_cast<GSourceFunc>(
                            reinterpret_cast<void (*)()>(+[](gint, GIOCondition, gpointer out) -> gboolean {
                              *static_cast<bool*>(out) = true;
                              return G_SOURCE_REMOVE;
                            })),
                        &readable, nullptr);
  g_source_attach(watch, traffic);
  g_source_unref(watch);
  EXPECT_LT(IterateDefaultUntil(never, 200), 20);
  EXPECT_FALSE(readable);
  ASSERT_EQ(write(pipe_ends[1], "x", 1), 1);
  IterateDefaultUntil(readable, 5000);
  EXPECT_TRUE(readable);
  // With the watch gone, the loop sleeps again.
  EXPECT_LT(IterateDefaultUntil(never, 300), 20);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
}  // namespace playdock::testing
