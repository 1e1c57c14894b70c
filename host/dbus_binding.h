#pragma once

#include <gio/gio.h>

#include <memory>

#include "host/web_control.h"
#include "host/web_control_binding.h"

namespace playdock::host {

// The contract's interface descriptions, parsed once from the embedded XML.
GDBusInterfaceInfo* WebControlInterfaceInfo();
GDBusInterfaceInfo* EventsInterfaceInfo();

// A synchronous call over a peer connection: sent asynchronously, then the thread's default main context
// (the host-traffic context for the shell's calls) is served until the answer arrives, so calls into this
// process (events, nested members) run meanwhile.
// Takes ownership of a floating `parameters`. Throws WebControlError with the peer's error text.
GVariant* CallAndWait(GDBusConnection* connection, const char* path, const char* interface_name,
                      const char* method, GVariant* parameters, const GVariantType* reply_type,
                      int timeout_ms = G_MAXINT);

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

 private:
  GDBusConnection* connection_;
};

// The shell's side of calling a host's members. Calls are served on the host-traffic context: the
// user's input and timers wait while a call waits.
class WebControlProxy : public WebControlCaller {
 public:
  explicit WebControlProxy(GDBusConnection* connection) : connection_(connection) {}

  // The longest any call waits for its answer from now on (a call that runs out fails).
  void SetTimeout(int timeout_ms) { timeout_ms_ = timeout_ms; }

 protected:
  GVariant* Call(const char* member, GVariant* parameters, const char* reply_type, int timeout_ms) override;

 private:
  GDBusConnection* connection_;
  int timeout_ms_ = G_MAXINT;
};

}  // namespace playdock::host
