#include "platform/main_loop.h"

#include <gtest/gtest.h>

#include <glib.h>

namespace playdock::platform {
namespace {

using namespace std::chrono_literals;

// A wait asks its condition again while nothing happens, because the condition may watch what no event
// reports (a process's end); between two questions the loop sleeps. Both hold on the thread's default
// context and on a context pushed for the thread, where the wait's limit must also be served.
TEST(IterateUntil, AsksAgainWhileNothingHappensSleepsBetweenAndEndsAtItsLimit) {
  for (const bool pushed : {false, true}) {
    SCOPED_TRACE(pushed ? "a context pushed for the thread" : "the default context");
    GMainContext* own = pushed ? g_main_context_new() : nullptr;
    if (own != nullptr) {
      g_main_context_push_thread_default(own);
    }
    int asked = 0;
    EXPECT_FALSE(IterateUntil(
        [&] {
          ++asked;
          return false;
        },
        300ms));
    // 300 ms at one question every 10 ms: about 30. Without the questions, one or two; a loop that never
    // sleeps asks thousands of times.
    EXPECT_GE(asked, 5);
    EXPECT_LE(asked, 100);
    if (own != nullptr) {
      g_main_context_pop_thread_default(own);
      g_main_context_unref(own);
    }
  }
}

// A condition that held once is reached, even when it would no longer hold if asked again: the wait must
// not ask it once more after it held.
TEST(IterateUntil, AConditionThatHeldOnceIsReachedEvenIfItNoLongerHolds) {
  int asked = 0;
  EXPECT_TRUE(IterateUntil([&] { return ++asked == 3; }, 2s));
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace playdock::platform
