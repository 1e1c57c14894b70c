#include "platform/main_loop.h"

#include <glib.h>

namespace playdock::platform {
namespace {

GMainContext* Context() {
  GMainContext* context = g_main_context_get_thread_default();
  return context != nullptr ? context : g_main_context_default();
}

}  // namespace

void IterateUntil(const bool& done) {
  GMainContext* context = Context();
  while (!done) {
    g_main_context_iteration(context, TRUE);
  }
}

bool IterateUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  GMainContext* context = Context();
  bool timed_out = false;
  const guint timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(limit.count()),
      [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out, nullptr);
  while (!done() && !timed_out) {
    g_main_context_iteration(context, TRUE);
  }
  if (!timed_out) {
    g_source_remove(timer);
  }
  return done();
}

}  // namespace playdock::platform
