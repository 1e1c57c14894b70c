#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

#include "host/dbus_binding.h"
#include "host/web_control.h"
#include "platform/processes.h"

namespace playdock::host {

// The text a member call stops with when the component has no host to talk to.
inline constexpr const char* kNotConnectedText =
    "DefaultInterface is NULL. Component is not connected to Server. You must call \"Connect\" or "
    "\"ConnectTo\" "
    "before this operation";

// The shell's client component of one browser host: connecting starts a host process of its own
// (`playdock -Embedding`, found through the class registration) on a private socket; members are
// synchronous calls; the host's events arrive at the handlers below (unset ones are ignored);
// destroying the component closes the connection, which ends the host.
class WebControlClient : public WebControlForwarder, private IWebControlEvents {
 public:
  WebControlClient();
  ~WebControlClient() override;
  WebControlClient(const WebControlClient&) = delete;
  WebControlClient& operator=(const WebControlClient&) = delete;

  // Starts and connects a new host. Throws WebControlError ("Class not registered" when there is no
  // registration, or the system's text when the host cannot be started).
  void Connect();
  bool Connected() const;
  // Closes the connection: the host ends. Later calls fail as disconnected.
  void Disconnect();
  // The host's process id while connected, else 0.
  pid_t HostPid() const;
  // The longest a member call waits for the host from now on; a call that runs out fails like any other.
  void SetCallTimeout(int timeout_ms);
  // For a host that no longer answers: ends its process and closes the connection.
  void Abandon();

  std::function<void(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle)>
      OnProgressChange;
  std::function<void(const std::string& Text, std::int32_t TabHandle)> OnStatusTextChange;
  std::function<void()> OnForeground;
  std::function<void(bool IsApplication, const std::string& Url, std::int32_t TabHandle)> OnDocumentComplete;
  std::function<void(std::int32_t& TabHandle, std::int32_t WebHandle)> OnNewTab;

  // Members (from WebControlForwarder): a call before Connect connects first.

 protected:
  IWebControl& Server() override;

 private:
  void ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle) override;
  void StatusTextChange(const std::string& Text, std::int32_t TabHandle) override;
  void Foreground() override;
  void DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle) override;
  void NewTab(std::int32_t& TabHandle, std::int32_t WebHandle) override;

  GDBusConnection* connection_ = nullptr;
  std::optional<platform::ChildProcess> host_;
  bool reaped_ = false;
  int call_timeout_ms_ = G_MAXINT;
  std::unique_ptr<EventsServer> events_;
  std::unique_ptr<WebControlProxy> proxy_;
};

}  // namespace playdock::host
