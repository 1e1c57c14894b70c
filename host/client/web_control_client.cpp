#include "host/client/web_control_client.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "host/client/host_start.h"
#include "host/client/spare_host.h"
#include "host/contract/host_traffic.h"
#include "platform/glib_ptr.h"

namespace playdock::host {

WebControlClient::WebControlClient() = default;

WebControlClient::~WebControlClient() {
  if (tell_lost_ != 0) {
    g_source_remove(tell_lost_);
  }
  Disconnect();
  proxy_.reset();
  if (connection_ != nullptr) {
    g_object_unref(connection_);
  }
}

void WebControlClient::Disconnect() {
  if (probe_ != nullptr) {
    probe_->client = nullptr;
    g_cancellable_cancel(probe_->cancel);
    probe_ = nullptr;
  }
  events_.reset();
  if (closed_handler_ != 0) {
    // The shell's own close is a release, not a loss.
    g_signal_handler_disconnect(connection_, closed_handler_);
    closed_handler_ = 0;
  }
  if (connection_ != nullptr && !g_dbus_connection_is_closed(connection_)) {
    // Closing the connection is the release that ends the host.
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  }
  if (host_ && !reaped_) {
    ReapWhenEnded(*host_);
    reaped_ = true;
  }
}

bool WebControlClient::Connected() const {
  return connection_ != nullptr && !g_dbus_connection_is_closed(connection_);
}

pid_t WebControlClient::HostPid() const { return Connected() && host_ ? host_->Pid() : 0; }

std::vector<platform::ProcessHandle> WebControlClient::HostTree() const {
  std::vector<platform::ProcessHandle> tree;
  if (!Connected() || !host_) {
    return tree;
  }
  std::optional<platform::ProcessHandle> own = host_->handle.Duplicate();
  if (!own) {
    return tree;
  }
  std::vector<platform::ProcessHandle> below = platform::DescendantHandles(own->Pid());
  tree.reserve(below.size() + 1);
  tree.push_back(std::move(*own));
  std::move(below.begin(), below.end(), std::back_inserter(tree));
  return tree;
}

void WebControlClient::SetCallLimit(std::chrono::milliseconds limit) {
  call_limit_ = limit;
  if (proxy_) {
    proxy_->SetLimit(limit);
  }
}

std::optional<HostLoss> WebControlClient::Lost() const {
  if (!lost_ && closed_handler_ != 0 && g_dbus_connection_is_closed(connection_)) {
    return HostLoss::kCrashed;
  }
  return lost_;
}

void WebControlClient::Lose(HostLoss loss) {
  if (lost_) {
    return;
  }
  lost_ = loss;
  if (loss == HostLoss::kHung) {
    Abandon();
  } else {
    Disconnect();
  }
  // Told from the main loop: the loss is noticed inside calls and signal emissions, where the shell must
  // not yet change its tabs.
  tell_lost_ = g_idle_add(
      [](gpointer data) {
        auto* self = static_cast<WebControlClient*>(data);
        self->tell_lost_ = 0;
        if (self->OnHostLost) {
          self->OnHostLost(*self->lost_);
        }
        return G_SOURCE_REMOVE;
      },
      this);
}

bool WebControlClient::Answers() {
  if (!Connected()) {
    return false;
  }
  const HostTrafficScope traffic;
  const auto deadline = std::chrono::steady_clock::now() + call_limit_;
  try {
    g_variant_unref(CallAndWait(connection_, kWebControlPath, kWebControlInterface, "WebCount", nullptr,
                                G_VARIANT_TYPE("(i)"), G_MAXINT,
                                [&] { return std::chrono::steady_clock::now() >= deadline; }));
  } catch (const HostNoAnswerError&) {
    return false;
  } catch (const WebControlError&) {
    // Answered, if only with a refusal (no browser yet); or closed meanwhile, which is told as a crash.
    return Connected();
  }
  return true;
}

void WebControlClient::CallRanOut() {
  if (lost_ || !Connected() || probe_ != nullptr) {
    return;
  }
  probe_ = new Probe{this, g_cancellable_new()};
  // Answered on the main loop, after the handler that made the call: nothing waits for it.
  g_main_context_push_thread_default(g_main_context_default());
  g_dbus_connection_call(connection_, nullptr, kWebControlPath, kWebControlInterface, "WebCount", nullptr,
                         G_VARIANT_TYPE("(i)"), G_DBUS_CALL_FLAGS_NONE, static_cast<int>(call_limit_.count()),
                         probe_->cancel, &WebControlClient::ProbeAnswered, probe_);
  g_main_context_pop_thread_default(g_main_context_default());
}

void WebControlClient::ProbeAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
  g_object_unref(probe->cancel);
  platform::ScopedError error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.Out());
  if (reply != nullptr) {
    g_variant_unref(reply);
  }
  WebControlClient* self = probe->client;
  if (self == nullptr) {
    return;  // the client has gone, or let go of its host
  }
  self->probe_ = nullptr;
  // A refusal is an answer too; a closed connection is told as a crash by itself.
  const bool answered = reply != nullptr || g_dbus_error_is_remote_error(error.Get()) != FALSE;
  if (answered && self->proxy_) {
    self->proxy_->SetUnanswered(false);
  } else if (!answered && !self->lost_ && self->Connected()) {
    self->Lose(HostLoss::kHung);
  }
}

void WebControlClient::Abandon() {
  if (host_ && !reaped_) {
    // Its web process may be the one that hangs; it would outlive the host until the engine's own
    // watchdog aborts it.
    host_->handle.TerminateTree();
  }
  Disconnect();
}

void WebControlClient::Connect() {
  if (connection_ != nullptr) {
    return;
  }
  if (connecting_) {
    // A long start serves the window meanwhile, whose handlers may ask this very component.
    throw WebControlError(kNotConnectedText);
  }
  connecting_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{connecting_};
  // Everything of this connection is served on the host-traffic context.
  const HostTrafficScope traffic;
  if (std::optional<ReadyHost> spare = SpareHost::ForProcess().Take()) {
    host_.emplace(std::move(spare->process));
    connection_ = spare->connection.release();
  } else {
    SpawnedHost spawned;
    try {
      spawned = SpawnHost();
    } catch (const WebControlError&) {
      connect_failed_ = true;
      throw;
    }
    GDBusConnection* connection = Handshake(spawned);
    if (connection == nullptr) {
      connect_failed_ = true;
      throw WebControlError(kHostStartFailedText);
    }
    host_.emplace(std::move(spawned.process));
    connection_ = connection;
  }
  g_dbus_connection_set_exit_on_close(connection_, FALSE);
  closed_handler_ = g_signal_connect(connection_, "closed",
                                     G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer data) {
                                       static_cast<WebControlClient*>(data)->Lose(HostLoss::kCrashed);
                                     }),
                                     this);
  // The events object must be in place before the host's messages are read.
  events_ = std::make_unique<EventsServer>(connection_, static_cast<IWebControlEvents&>(*this));
  proxy_ = std::make_unique<WebControlProxy>(connection_, clock_, [this] { CallRanOut(); });
  proxy_->SetLimit(call_limit_);
  g_dbus_connection_start_message_processing(connection_);
}

GDBusConnection* WebControlClient::Handshake(SpawnedHost& spawned) {
  // The host answers once its toolkit has started. One that stops or blocks before that must not hold
  // the shell: the handshake runs on, and the shell waits for it within a host's start bound.
  struct Pending {
    bool done = false;
    bool abandoned = false;
    GDBusConnection* connection = nullptr;
  };
  auto* pending = new Pending;
  const platform::GObjectPtr<GCancellable> cancel(g_cancellable_new());
  g_dbus_connection_new(
      G_IO_STREAM(spawned.stream.get()), nullptr, kClientConnectionFlags, nullptr, cancel.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<Pending*>(data);
        self->connection = g_dbus_connection_new_finish(result, nullptr);
        self->done = true;
        if (self->abandoned) {
          if (self->connection != nullptr) {
            g_dbus_connection_close(self->connection, nullptr, nullptr, nullptr);
            g_object_unref(self->connection);
          }
          delete self;
        }
      },
      pending);
  const auto deadline = std::chrono::steady_clock::now() + kHostStartLimit;
  ServeHostTraffic([&] { return pending->done || std::chrono::steady_clock::now() >= deadline; },
                   WaitKind::kLong);
  if (!pending->done) {
    pending->abandoned = true;
    g_cancellable_cancel(cancel.get());
    // Ending the host also closes its end of the socket, which ends the handshake's wait.
    EndUnusedHost(spawned.process);
    return nullptr;
  }
  GDBusConnection* connection = pending->connection;
  delete pending;
  if (connection == nullptr) {
    EndUnusedHost(spawned.process);
  }
  return connection;
}

IWebControl& WebControlClient::Server() {
  if (connection_ == nullptr && !connect_failed_ && !connecting_) {
    try {
      Connect();
    } catch (const WebControlError&) {
    }
  }
  if (proxy_ == nullptr) {
    throw WebControlError(kNotConnectedText);
  }
  return *proxy_;
}

void WebControlClient::ProgressChange(std::int32_t Progress, std::int32_t ProgressMax,
                                      std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnProgressChange) {
    OnProgressChange(Progress, ProgressMax, TabHandle);
  }
}
void WebControlClient::StatusTextChange(const std::string& Text, std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnStatusTextChange) {
    OnStatusTextChange(Text, TabHandle);
  }
}
void WebControlClient::Foreground() {
  const AnswerClock::Excuse excuse(clock_);
  if (OnForeground) {
    OnForeground();
  }
}
void WebControlClient::DocumentComplete(bool IsApplication, const std::string& Url, std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnDocumentComplete) {
    OnDocumentComplete(IsApplication, Url, TabHandle);
  }
}
void WebControlClient::NewTab(std::int32_t& TabHandle, std::int32_t WebHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnNewTab) {
    OnNewTab(TabHandle, WebHandle);
  }
}
void WebControlClient::PageResponsiveChange(bool Responsive, std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnPageResponsiveChange) {
    OnPageResponsiveChange(Responsive, TabHandle);
  }
}
void WebControlClient::AudioChange(bool Playing, std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnAudioChange) {
    OnAudioChange(Playing, TabHandle);
  }
}
void WebControlClient::PageEnded(bool Crashed, std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnPageEnded) {
    OnPageEnded(Crashed, TabHandle);
  }
}

std::string WebControlClient::DownloadAsk(const std::string& SuggestedName, const std::string& Url,
                                          std::int32_t TabHandle) {
  // The person takes their time over the save dialog: the host is not hung meanwhile.
  const AnswerClock::Excuse excuse(clock_);
  return OnDownloadAsk ? OnDownloadAsk(SuggestedName, Url, TabHandle) : std::string();
}
void WebControlClient::DownloadProgress(std::int32_t Percent, const std::string& Destination,
                                        std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnDownloadProgress) {
    OnDownloadProgress(Percent, Destination, TabHandle);
  }
}
void WebControlClient::DownloadEnded(bool Succeeded, const std::string& Destination, std::int32_t TabHandle) {
  const AnswerClock::Excuse excuse(clock_);
  if (OnDownloadEnded) {
    OnDownloadEnded(Succeeded, Destination, TabHandle);
  }
}

}  // namespace playdock::host
