#include "platform/callbacks.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace playdock::platform {
namespace {

// A failure inside a C library's callback is reported and goes no further: unwinding through the
// library's frames would end the process.
TEST(NoThrowCallback, AFailureInsideAMainLoopCallbackIsReportedAndTheLoopGoesOn) {
  const int before = UnhandledCount();
  int ran = 0;
  g_idle_add(
      [](gpointer) -> gboolean {
        NoThrowCallback("a test idle", [] { throw std::runtime_error("broken"); });
        return G_SOURCE_REMOVE;
      },
      nullptr);
  g_idle_add(
      [](gpointer data) -> gboolean {
        NoThrowCallback("a test idle", [] { throw 42; });
        ++*static_cast<int*>(data);
        return G_SOURCE_REMOVE;
      },
      &ran);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(UnhandledCount(), before + 2);
}

}  // namespace
}  // namespace playdock::platform
