#pragma once

#include <gio/gio.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/client/host_start.h"
#include "host/contract/answer_limit.h"
#include "host/contract/dbus_binding.h"
#include "host/contract/web_control.h"
#include "platform/processes.h"

namespace playdock::host {

// Why an open fails when its new host did not start or did not answer its start in time.
inline constexpr const char* kHostStartFailedText = "浏览器进程没有启动，页面无法打开";

// The text a member call stops with when the component has no host to talk to.
inline constexpr const char* kNotConnectedText =
    "DefaultInterface is NULL. Component is not connected to Server. You must call \"Connect\" or "
    "\"ConnectTo\" "
    "before this operation";

// How a connected host was lost: its process ended by itself (a crash, a kill from outside), or it did
// not answer a call within its bound and was ended for that.
enum class HostLoss { kCrashed, kHung };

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
  // registration, the system's text when the host cannot be started, kHostStartFailedText when it does
  // not answer within its start bound). A component whose connect failed stays without a host: its
  // member calls fail instead of starting one.
  void Connect();
  bool Connected() const;
  // True while Connect waits for a new host to start.
  bool Connecting() const { return connecting_; }
  // Closes the connection: the host ends. Later calls fail as disconnected.
  void Disconnect();
  // The host's process id while connected, else 0.
  pid_t HostPid() const;
  // Handles on the host's process and every process below it, while connected.
  std::vector<platform::ProcessHandle> HostTree() const;
  // The bound of ordinary member calls from now on (kHostAnswerLimit until set). A call that runs out
  // fails with HostNoAnswerError; when the host then does not answer a cheap call within the same bound
  // either, it is ended and counts as lost (kHung).
  void SetCallLimit(std::chrono::milliseconds limit);
  // For a host that no longer answers: ends its process and closes the connection.
  void Abandon();
  // Whether the host itself answers a cheap member within the call bound: alive, whatever its pages do.
  bool Answers();
  // Set once a connected host has been lost; a host released by the shell is not lost. A connection
  // that has closed by itself counts at once, before its closing is told.
  std::optional<HostLoss> Lost() const;

  std::function<void(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle)>
      OnProgressChange;
  std::function<void(const std::string& Text, std::int32_t TabHandle)> OnStatusTextChange;
  std::function<void()> OnForeground;
  std::function<void(bool IsApplication, const std::string& Url, std::int32_t TabHandle)> OnDocumentComplete;
  std::function<void(std::int32_t& TabHandle, std::int32_t WebHandle)> OnNewTab;
  std::function<void(bool Responsive, std::int32_t TabHandle)> OnPageResponsiveChange;
  std::function<void(bool Playing, std::int32_t TabHandle)> OnAudioChange;
  std::function<void(bool Crashed, std::int32_t TabHandle)> OnPageEnded;
  // Where a page's download goes: a file's path, or the empty text to refuse it (what happens when
  // nobody answers).
  std::function<std::string(const std::string& SuggestedName, const std::string& Url, std::int32_t TabHandle)>
      OnDownloadAsk;
  std::function<void(std::int32_t Percent, const std::string& Destination, std::int32_t TabHandle)>
      OnDownloadProgress;
  std::function<void(bool Succeeded, const std::string& Destination, std::int32_t TabHandle)> OnDownloadEnded;
  // The host was lost. Told from the main loop, never from inside a call, once.
  std::function<void(HostLoss)> OnHostLost;

  // Members (from WebControlForwarder): a call before Connect connects first.

 protected:
  IWebControl& Server() override;

 private:
  void ProgressChange(std::int32_t Progress, std::int32_t ProgressMax, std::int32_t TabHandle) override;
  void StatusTextChange(const std::string& Text, std::int32_t TabHandle) override;
  void Foreground() override;
  void DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle) override;
  void NewTab(std::int32_t& TabHandle, std::int32_t WebHandle) override;
  void PageResponsiveChange(bool Responsive, std::int32_t TabHandle) override;
  void AudioChange(bool Playing, std::int32_t TabHandle) override;
  void PageEnded(bool Crashed, std::int32_t TabHandle) override;
  std::string DownloadAsk(const std::string& SuggestedName, const std::string& Url,
                          std::int32_t TabHandle) override;
  void DownloadProgress(std::int32_t Percent, const std::string& Destination,
                        std::int32_t TabHandle) override;
  void DownloadEnded(bool Succeeded, const std::string& Destination, std::int32_t TabHandle) override;

  // A call ran out of its bound. That alone does not make the host hung (it may be waiting for a busy
  // page, or for the person to answer a box of its own): it is asked a cheap member without waiting for
  // it, and only when that is not answered within the bound either is the host lost as hung. Meanwhile
  // every call fails at once: the shell pays one bound for a host that stopped, not one per call.
  void CallRanOut();
  static void ProbeAnswered(GObject* source, GAsyncResult* result, gpointer data);
  // Ends what is left of the host (all of it, when it hangs) and tells OnHostLost once.
  void Lose(HostLoss loss);
  // The connection to a host just started; nothing (and the host ended) when it did not answer in time.
  GDBusConnection* Handshake(SpawnedHost& spawned);

  GDBusConnection* connection_ = nullptr;
  gulong closed_handler_ = 0;
  std::optional<HostProcess> host_;
  bool reaped_ = false;
  bool connect_failed_ = false;
  bool connecting_ = false;
  std::chrono::milliseconds call_limit_ = kHostAnswerLimit;
  AnswerClock clock_;
  std::optional<HostLoss> lost_;
  guint tell_lost_ = 0;
  // The cheap member's call after one that ran out, while it is not yet answered. Its answer may come
  // after the client has gone: it then finds no client here.
  struct Probe {
    WebControlClient* client;
    GCancellable* cancel;
  };
  Probe* probe_ = nullptr;
  std::unique_ptr<EventsServer> events_;
  std::unique_ptr<WebControlProxy> proxy_;
};

}  // namespace playdock::host
