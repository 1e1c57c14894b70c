#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>

#include "platform/glib_ptr.h"
#include "platform/process_handle.h"
#include "platform/processes.h"

namespace playdock::host {

// How the client's end of a host connection is made: its events object must be registered before the
// host's first message is read.
inline constexpr auto kClientConnectionFlags = static_cast<GDBusConnectionFlags>(
    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_DELAY_MESSAGE_PROCESSING);

// A host process: the client's own child, which the client reaps, or one forked by the host launcher,
// whose end the kernel reaps at once. Either way it is held by a handle, never by its number alone.
struct HostProcess {
  platform::ProcessHandle handle;
  bool ours_to_reap = false;
  pid_t Pid() const { return handle.Pid(); }
};

// A host process just started, with the client's end of its private socket.
struct SpawnedHost {
  HostProcess process;
  platform::GObjectPtr<GSocketConnection> stream;
};

// Starts `playdock -Embedding` (as registered for the WebControl class) on a new socket pair: forked by
// the host launcher where it can, started as a program of its own otherwise. A spare host is told so,
// with the shell window it is to watch (host_role.h). Throws WebControlError ("Class not registered", or
// the system's text).
SpawnedHost SpawnHost(std::optional<std::int32_t> spare_watching = std::nullopt);

// Reaps the host once it has ended, without holding up the caller (the kernel reaps a forked one).
void ReapWhenEnded(const HostProcess& process);

// Ends a host that never served a client, with what it started, and reaps it without holding up the
// caller. A host that has ended already is left alone, and so is any process that is no longer below it.
void EndUnusedHost(const HostProcess& process);

}  // namespace playdock::host
