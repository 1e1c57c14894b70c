#pragma once

#include <gio/gio.h>

#include <memory>

#include "host/web_control.h"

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
class EventsProxy : public IWebControlEvents {
 public:
  explicit EventsProxy(GDBusConnection* connection) : connection_(connection) {}
  void ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle) override;
  void StatusTextChange(const std::string& Text, std::int32_t TabHandle) override;
  void Foreground() override;
  void DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle) override;
  void NewTab(std::int32_t& TabHandle, std::int32_t WebHandle) override;

 private:
  GDBusConnection* connection_;
};

// The shell's side of calling a host's members. Calls are served on the host-traffic context: the
// user's input and timers wait while a call waits.
class WebControlProxy : public IWebControl {
 public:
  explicit WebControlProxy(GDBusConnection* connection) : connection_(connection) {}
  void Navigate(std::int32_t TabHandle, const std::string& Url, const std::string& PostData) override;
  std::int32_t CreateWeb(std::int32_t TabHandle) override;
  void LoginWeb(const std::string& Name, const std::string& Value, std::int32_t TabHandle) override;
  std::int32_t WebHandle(std::int32_t TabHandle) override;
  void WebRefresh(std::int32_t TabHandle) override;
  void WebForward(std::int32_t TabHandle) override;
  void WebBack(std::int32_t TabHandle) override;
  std::string WebUrl(std::int32_t TabHandle) override;
  std::string WebTitle(std::int32_t TabHandle) override;
  void Serverhandle(std::int32_t Value) override;
  void FreeWeb(std::int32_t TabHandle) override;
  std::int32_t WebCount() override;
  void SetFoucseWeb(std::int32_t TabHandle) override;
  void SetParent(std::int32_t TabHandle) override;
  void SaveWebToPic(std::int32_t TabHandle) override;
  void SaveWebToPicSmall(std::int32_t TabHandle) override;
  std::vector<WebInput> WebInputs(std::int32_t TabHandle) override;

 private:
  GVariant* Call(const char* method, GVariant* parameters, const char* reply_type, int timeout_ms = G_MAXINT);
  void CallVoid(const char* method, GVariant* parameters);
  GDBusConnection* connection_;
};

}  // namespace playdock::host
