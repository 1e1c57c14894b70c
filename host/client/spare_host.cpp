#include "host/client/spare_host.h"

#include "host/contract/answer_limit.h"
#include "host/contract/host_traffic.h"
#include "host/contract/web_control.h"

namespace playdock::host {
namespace {

constexpr int kMaxFailures = 3;

}  // namespace

SpareHost& SpareHost::ForProcess() {
  // Lives as long as the process: callbacks of the main loop may still name it during exit.
  static SpareHost* const spare = new SpareHost();
  return *spare;
}

void SpareHost::Keep(std::int32_t shell_window) {
  shell_window_ = shell_window;
  if (keep_) {
    return;
  }
  keep_ = true;
  failures_ = 0;
  // Whatever the client opened as it started is under way: the first spare, too, waits for opens to rest.
  StartAfter(kRest);
}

void SpareHost::Discard() {
  keep_ = false;
  if (start_timer_ != 0) {
    g_source_remove(start_timer_);
    start_timer_ = 0;
  }
  Drop();
}

void SpareHost::StartAfter(std::chrono::milliseconds delay) {
  if (!keep_) {
    return;
  }
  if (start_timer_ != 0) {
    g_source_remove(start_timer_);
  }
  start_timer_ = g_timeout_add_full(
      G_PRIORITY_LOW, static_cast<guint>(delay.count()),
      [](gpointer data) {
        auto* self = static_cast<SpareHost*>(data);
        self->start_timer_ = 0;
        self->Start();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void SpareHost::Failed() {
  if (++failures_ < kMaxFailures) {
    StartAfter(kRest);
  } else {
    keep_ = false;
  }
}

void SpareHost::Start() {
  if (!keep_ || spawned_) {
    return;
  }
  try {
    spawned_.emplace(SpawnHost(shell_window_));
  } catch (const WebControlError&) {
    Failed();
    return;
  }
  // The handshake waits for the host's toolkit to start: it runs on, served with the host traffic, while
  // the client goes about its work.
  connecting_.reset(g_cancellable_new());
  const HostTrafficScope traffic;
  g_dbus_connection_new(
      G_IO_STREAM(spawned_->stream.get()), nullptr, kClientConnectionFlags, nullptr, connecting_.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* cancellable = static_cast<GCancellable*>(data);
        platform::ScopedError error;
        GDBusConnection* connection = g_dbus_connection_new_finish(result, error.Out());
        if (g_cancellable_is_cancelled(cancellable)) {
          // This spare was dropped meanwhile.
          if (connection != nullptr) {
            g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
            g_object_unref(connection);
          }
        } else {
          ForProcess().Connected(connection);
        }
        g_object_unref(cancellable);
      },
      g_object_ref(connecting_.get()));
}

void SpareHost::Connected(GDBusConnection* connection) {
  connecting_.reset();
  if (connection == nullptr) {
    Drop();
    Failed();
    return;
  }
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  connection_.reset(connection);
  // A spare that ends by itself is replaced; one that keeps ending is given up.
  closed_handler_ = g_signal_connect(connection, "closed",
                                     G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer data) {
                                       auto* self = static_cast<SpareHost*>(data);
                                       self->Drop();
                                       self->Failed();
                                     }),
                                     this);
}

void SpareHost::Drop() {
  if (connecting_) {
    g_cancellable_cancel(connecting_.get());
    connecting_.reset();
  }
  if (connection_) {
    g_signal_handler_disconnect(connection_.get(), closed_handler_);
    closed_handler_ = 0;
    connection_.reset();  // the last reference: the connection closes, and the host ends with it
  }
  if (spawned_) {
    EndUnusedHost(spawned_->process);
    spawned_.reset();
  }
}

std::optional<ReadyHost> SpareHost::Take() {
  // Whether or not there is a spare, an open is under way: the next spare waits until opens rest.
  StartAfter(kRest);
  if (!spawned_) {
    return std::nullopt;
  }
  if (connecting_) {
    const auto deadline = std::chrono::steady_clock::now() + kHostStartLimit;
    ServeHostTraffic([&] { return !connecting_ || std::chrono::steady_clock::now() >= deadline; },
                     WaitKind::kLong);
  }
  if (!spawned_ || !connection_ || g_dbus_connection_is_closed(connection_.get()) ||
      !spawned_->process.handle.Running()) {
    Drop();
    return std::nullopt;
  }
  g_signal_handler_disconnect(connection_.get(), closed_handler_);
  closed_handler_ = 0;
  ReadyHost ready{std::move(spawned_->process), std::move(connection_)};
  spawned_.reset();
  failures_ = 0;
  return ready;
}

}  // namespace playdock::host
