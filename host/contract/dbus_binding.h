#pragma once

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <memory>

#include "host/contract/answer_limit.h"
#include "host/contract/host_traffic.h"
#include "host/contract/web_control.h"
#include "host/web_control_binding.h"

namespace playdock::host {

// The contract's interface descriptions, parsed once from the embedded XML.
GDBusInterfaceInfo* WebControlInterfaceInfo();
GDBusInterfaceInfo* EventsInterfaceInfo();

// A synchronous call over a peer connection: sent asynchronously, then the thread's default main context
// (the host-traffic context for the shell's calls) is served until the answer arrives, so calls into this
// process (events, nested members) run meanwhile.
// Takes ownership of a floating `parameters`. Throws WebControlError with the peer's error text, and
// HostNoAnswerError once `expired` (when given) says the wait has lasted too long; such a wait is served
// as `kind` says (host_traffic.h).
GVariant* CallAndWait(GDBusConnection* connection, const char* path, const char* interface_name,
                      const char* method, GVariant* parameters, const GVariantType* reply_type,
                      int timeout_ms = G_MAXINT, const std::function<bool()>& expired = {},
                      WaitKind kind = WaitKind::kShort);

// A member that is not answered: sent as a message that asks for no reply; returns at once. Takes
// ownership of a floating `parameters`. Throws WebControlError where the connection has closed.
void SendWithoutAnswer(GDBusConnection* connection, const char* path, const char* interface_name,
                       const char* method, GVariant* parameters);

// Serves an IWebControl object on a connection for as long as this object lives.
class WebControlServer {
 public:
  WebControlServer(GDBusConnection* connection, IWebControl& object);
  ~WebControlServer();
  WebControlServer(const WebControlServer&) = delete;
  WebControlServer& operator=(const WebControlServer&) = delete;

 private:
  GDBusConnection* connection_;
  guint registration_ = 0;
};

// Serves the events of a host to handlers on a connection for as long as this object lives.
class EventsServer {
 public:
  EventsServer(GDBusConnection* connection, IWebControlEvents& handlers);
  ~EventsServer();
  EventsServer(const EventsServer&) = delete;
  EventsServer& operator=(const EventsServer&) = delete;

 private:
  GDBusConnection* connection_;
  guint registration_ = 0;
};

// The host's side of raising events: each call waits for the shell's handler to return.
class EventsProxy : public EventsCaller {
 public:
  explicit EventsProxy(GDBusConnection* connection) : connection_(connection) {}

 protected:
  GVariant* Call(const char* member, GVariant* parameters, const char* reply_type, int timeout_ms) override;
  void Send(const char* member, GVariant* parameters) override;

 private:
  GDBusConnection* connection_;
};

// The shell's side of calling a host's members. Calls are served on the host-traffic context: the
// user's input and timers wait while a call waits. Every call has a bound (answer_limit.h); one that
// runs out calls `on_no_answer` and throws HostNoAnswerError.
class WebControlProxy : public WebControlCaller {
 public:
  WebControlProxy(GDBusConnection* connection, AnswerClock& clock, std::function<void()> on_no_answer)
      : connection_(connection), clock_(clock), on_no_answer_(std::move(on_no_answer)) {}

  // The bound of ordinary calls from now on.
  void SetLimit(std::chrono::milliseconds limit) { limit_ = limit; }
  // From a call that ran out until the host is heard from again: every call fails at once with
  // HostNoAnswerError instead of waiting its own bound, so that a stopped host costs the shell one bound.
  void SetUnanswered(bool unanswered) { unanswered_ = unanswered; }

 protected:
  GVariant* Call(const char* member, GVariant* parameters, const char* reply_type, int timeout_ms) override;
  // Never waits, so never runs out: also to a host that does not answer just now, which reads it in
  // its turn if it goes on.
  void Send(const char* member, GVariant* parameters) override;

 private:
  GDBusConnection* connection_;
  AnswerClock& clock_;
  std::function<void()> on_no_answer_;
  std::chrono::milliseconds limit_ = kHostAnswerLimit;
  bool answered_ = false;
  bool unanswered_ = false;
};

}  // namespace playdock::host
