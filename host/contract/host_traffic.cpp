#include "host/contract/host_traffic.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/main_loop.h"

namespace playdock::host {
namespace {

// A source of the default context that runs one iteration of another context whenever that one has
// work: its prepare, query, check and dispatch steps are those of the other context, and its poll set is
// the other context's poll set.
struct Forwarder {
  GSource source;
  GMainContext* inner;
  gint priority;
  std::vector<GPollFD>* polled;   // the inner context's descriptors, polled by this source
  std::vector<GPollFD>* queried;  // scratch: the inner context's descriptors of this iteration
};

bool SameDescriptors(const std::vector<GPollFD>& a, const std::vector<GPollFD>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const GPollFD& x, const GPollFD& y) { return x.fd == y.fd && x.events == y.events; });
}

gboolean Prepare(GSource* source, gint* timeout) {
  auto* self = reinterpret_cast<Forwarder*>(source);
  std::vector<GPollFD>& polled = *self->polled;
  std::vector<GPollFD>& queried = *self->queried;
  g_main_context_prepare(self->inner, &self->priority);
  queried.resize(std::max<std::size_t>(queried.size(), 4));
  gint wanted = 0;
  while ((wanted = g_main_context_query(self->inner, self->priority, timeout, queried.data(),
                                        static_cast<gint>(queried.size()))) >
         static_cast<gint>(queried.size())) {
    queried.resize(static_cast<std::size_t>(wanted));
  }
  queried.resize(static_cast<std::size_t>(wanted));
  // Adding a descriptor to a context wakes that context up. Registered anew at every iteration, the
  // descriptors would wake the outer loop at once, every time: it would never sleep. They are therefore
  // registered again only when the inner context's set has changed.
  if (!SameDescriptors(polled, queried)) {
    for (GPollFD& fd : polled) {
      g_source_remove_poll(source, &fd);
    }
    polled = queried;  // the old records are no longer registered, so their buffer may move
    for (GPollFD& fd : polled) {
      g_source_add_poll(source, &fd);
    }
  }
  for (GPollFD& fd : polled) {
    fd.revents = 0;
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

void Finalize(GSource* source) {
  auto* self = reinterpret_cast<Forwarder*>(source);
  delete self->polled;
  delete self->queried;
}

GSourceFuncs kForwarderFuncs = {Prepare, Check, Dispatch, Finalize, nullptr, nullptr};

LongWaitServer long_wait_server = nullptr;

}  // namespace

void SetLongWaitServer(LongWaitServer server) { long_wait_server = server; }

void ServeHostTraffic(const std::function<bool()>& finished, WaitKind kind) {
  if (kind == WaitKind::kLong && long_wait_server != nullptr) {
    long_wait_server(finished);
    return;
  }
  // Woken now and then to look at the clock, since a hung peer sends nothing that would wake us.
  platform::ServeUntil(HostTrafficContext(), finished, std::chrono::milliseconds(kWaitRecheckMs));
}

GMainContext* HostTrafficContext() {
  static GMainContext* const context = [] {
    GMainContext* made = g_main_context_new();
    // This thread iterates it, both through the forwarder and in the waits of its calls.
    g_main_context_acquire(made);
    auto* forwarder = reinterpret_cast<Forwarder*>(g_source_new(&kForwarderFuncs, sizeof(Forwarder)));
    forwarder->inner = made;
    forwarder->priority = 0;
    forwarder->polled = new std::vector<GPollFD>();
    forwarder->queried = new std::vector<GPollFD>();
    g_source_set_name(&forwarder->source, "host traffic");
    // A wait that serves the default context from inside a host's event (a long wait, a message box)
    // must still serve the host traffic.
    g_source_set_can_recurse(&forwarder->source, TRUE);
    g_source_attach(&forwarder->source, g_main_context_default());
    g_source_unref(&forwarder->source);
    return made;
  }();
  return context;
}

}  // namespace playdock::host
