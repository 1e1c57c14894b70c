#include "host/host_traffic.h"

#include <vector>

namespace playdock::host {
namespace {

// A source of the default context that runs one iteration of another context whenever that one has
// work: its prepare, query, check and dispatch steps are those of the other context, and its poll set is
// the other context's poll set.
struct Forwarder {
  GSource source;
  GMainContext* inner;
  gint priority;
  std::vector<GPollFD>* polled;  // the inner context's descriptors, polled by this source
};

gboolean Prepare(GSource* source, gint* timeout) {
  auto* self = reinterpret_cast<Forwarder*>(source);
  std::vector<GPollFD>& polled = *self->polled;
  for (GPollFD& fd : polled) {
    g_source_remove_poll(source, &fd);
  }
  g_main_context_prepare(self->inner, &self->priority);
  gint wanted = 0;
  while ((wanted = g_main_context_query(self->inner, self->priority, timeout, polled.data(),
                                        static_cast<gint>(polled.size()))) >
         static_cast<gint>(polled.size())) {
    polled.resize(static_cast<std::size_t>(wanted));
  }
  polled.resize(static_cast<std::size_t>(wanted));
  for (GPollFD& fd : polled) {
    fd.revents = 0;
    g_source_add_poll(source, &fd);
  }
  return FALSE;  // the inner check decides, after the poll
}

gboolean Check(GSource* source) {
  auto* self = reinterpret_cast<Forwarder*>(source);
  return g_main_context_check(self->inner, self->priority, self->polled->data(),
                              static_cast<gint>(self->polled->size()));
}

gboolean Dispatch(GSource* source, GSourceFunc, gpointer) {
  g_main_context_dispatch(reinterpret_cast<Forwarder*>(source)->inner);
  return G_SOURCE_CONTINUE;
}

void Finalize(GSource* source) { delete reinterpret_cast<Forwarder*>(source)->polled; }

GSourceFuncs kForwarderFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

}  // namespace

GMainContext* HostTrafficContext() {
  static GMainContext* const context = [] {
    GMainContext* made = g_main_context_new();
    // This thread iterates it, both through the forwarder and in the waits of its calls.
    g_main_context_acquire(made);
    auto* forwarder = reinterpret_cast<Forwarder*>(g_source_new(&kForwarderFuncs, sizeof(Forwarder)));
    forwarder->inner = made;
    forwarder->priority = 0;
    forwarder->polled = new std::vector<GPollFD>();
    g_source_set_name(&forwarder->source, "host traffic");
    g_source_attach(&forwarder->source, g_main_context_default());
    g_source_unref(&forwarder->source);
    return made;
  }();
  return context;
}

}  // namespace playdock::host
