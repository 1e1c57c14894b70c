#pragma once

#include <glib.h>

#include <functional>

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

// How long a wait for a host may take decides how it is served. A short one (an ordinary call) serves
// only the host traffic, as above. A long one (a new host's start, a whole-page picture) may take many
// seconds: a program with windows keeps them drawn and answering the window manager meanwhile, so that
// the desktop never takes the program for hung (SetLongWaitServer).
enum class WaitKind { kShort, kLong };

// Serves the host traffic until `finished` is true. `finished` is asked after every event served and at
// least every kWaitRecheckMs, so it may watch a clock.
inline constexpr unsigned kWaitRecheckMs = 50;
void ServeHostTraffic(const std::function<bool()>& finished, WaitKind kind);

// What serves long waits: it must serve the host traffic too (the thread's default context forwards it),
// and return once `finished` is true, asking it at least every kWaitRecheckMs. Nothing: host traffic only.
using LongWaitServer = void (*)(const std::function<bool()>& finished);
void SetLongWaitServer(LongWaitServer server);

}  // namespace playdock::host
