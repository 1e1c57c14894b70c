#pragma once

#include <glib.h>

namespace playdock::host {

// The main context on which a client process serves its connections to browser hosts: the hosts' events
// and the answers to its calls.
//
// A call to a host is synchronous for its caller: while it waits, only this context is served, so the
// host's events and nested calls re-enter, but the user's input and the program's timers wait until the
// call has returned (as they would behind a modal call). While nothing waits, a source on the thread's
// default context serves this one, so events arrive like any other.
//
// Made on first use by the thread that runs the default main context, which owns it from then on.
GMainContext* HostTrafficContext();

// Makes HostTrafficContext() the thread's default context for the scope: connections and registrations
// made, and calls sent, in the scope are served there.
class HostTrafficScope {
 public:
  HostTrafficScope() : context_(HostTrafficContext()) { g_main_context_push_thread_default(context_); }
  ~HostTrafficScope() { g_main_context_pop_thread_default(context_); }
  HostTrafficScope(const HostTrafficScope&) = delete;
  HostTrafficScope& operator=(const HostTrafficScope&) = delete;

 private:
  GMainContext* context_;
};

}  // namespace playdock::host
