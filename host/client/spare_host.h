#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/client/host_start.h"
#include "platform/glib_ptr.h"
#include "platform/processes.h"

namespace playdock::host {

// A connected host that has served no client yet. Its connection still holds back the host's messages
// until the client's events object is in place.
struct ReadyHost {
  HostProcess process;
  platform::GObjectPtr<GDBusConnection> connection;
};

// The browser host a client process keeps started ahead of need, so that opening a page does not wait
// for a process, its toolkit and the engine's libraries to start. The spare reads no profile: the
// settings in force at its first CreateWeb decide, as for any host.
//
// Starting one costs the machine about as much as an open, so it does not run beside one: a spare starts
// only when opens have rested for kRest, and at low priority in the main loop. A spare that ends by
// itself is replaced the same way; after three failures running, none is kept.
// Ending the client process ends its spare with it (the host ends when its connection closes).
class SpareHost {
 public:
  static SpareHost& ForProcess();

  // How long opens must rest before the next spare starts.
  static constexpr std::chrono::milliseconds kRest{2000};

  // Keeps a spare from now on. `shell_window` is the handle the client announces to its hosts as the
  // shell's window (0 when there is none): a spare watches it from its start.
  void Keep(std::int32_t shell_window);
  // Ends the spare, if any, and keeps none from now on.
  void Discard();
  // The spare, connected, if one has started; waits for one still connecting, within a host's start
  // bound. Nothing when there is none or it failed; the caller then starts a host of its own.
  std::optional<ReadyHost> Take();

  // For tests: whether a spare process is there now, and its pid.
  bool Started() const { return spawned_.has_value(); }
  pid_t Pid() const { return spawned_ ? spawned_->process.Pid() : 0; }

 private:
  SpareHost() = default;
  void Start();
  void StartAfter(std::chrono::milliseconds delay);
  void Drop();
  // A spare did not start or ended by itself: another is tried after a rest, three failures running at most.
  void Failed();
  void Connected(GDBusConnection* connection);

  bool keep_ = false;
  std::int32_t shell_window_ = 0;
  int failures_ = 0;
  guint start_timer_ = 0;
  gulong closed_handler_ = 0;
  std::optional<SpawnedHost> spawned_;
  platform::GObjectPtr<GDBusConnection> connection_;
  platform::GObjectPtr<GCancellable> connecting_;
};

}  // namespace playdock::host
