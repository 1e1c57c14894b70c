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
  // No timer is attached here, so a change of `done` made outside this context's callbacks is
  // noticed only after the next event.
  while (!done) {
    g_main_context_iteration(context, TRUE);
  }
}

void ServeUntil(GMainContext* context, const std::function<bool()>& finished,
                std::chrono::milliseconds recheck) {
  GSource* tick = g_timeout_source_new(static_cast<guint>(recheck.count()));
  g_source_set_callback(
      tick, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(tick, context);
  while (!finished()) {
    g_main_context_iteration(context, TRUE);
  }
  g_source_destroy(tick);
  g_source_unref(tick);
}

bool IterateUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  GMainContext* context = Context();
  bool timed_out = false;
  GSource* timer = g_timeout_source_new(static_cast<guint>(limit.count()));
  g_source_set_callback(
      timer,
      [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out, nullptr);
  g_source_attach(timer, context);
  // `done` may watch what no source of the context reports, such as a process's end: the loop wakes to
  // ask it again.
  GSource* recheck = g_timeout_source_new(static_cast<guint>(kRecheck.count()));
  g_source_set_callback(
      recheck, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
  g_source_attach(recheck, context);
  bool reached = false;
  while (!(reached = done()) && !timed_out) {
    g_main_context_iteration(context, TRUE);
  }
  g_source_destroy(recheck);
  g_source_unref(recheck);
  g_source_destroy(timer);
  g_source_unref(timer);
  // A condition that held counts, even if it no longer holds when asked again (a page that answered in
  // a pause of its own script); at the limit it is asked one last time.
  return reached || done();
}

}  // namespace playdock::platform
