#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>

#include "platform/glib_ptr.h"
#include "platform/processes.h"

namespace playdock::host {

// How the client's end of a host connection is made: its events object must be registered before the
// host's first message is read.
inline constexpr auto kClientConnectionFlags = static_cast<GDBusConnectionFlags>(
    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_DELAY_MESSAGE_PROCESSING);

// A host process just started, with the client's end of its private socket.
struct SpawnedHost {
  platform::ChildProcess process;
  platform::GObjectPtr<GSocketConnection> stream;
};

// Starts `playdock -Embedding` (as registered for the WebControl class) on a new socket pair. A spare
// host is told so, with the shell window it is to watch (host_role.h). Throws WebControlError ("Class not
// registered", or the system's text).
SpawnedHost SpawnHost(std::optional<std::int32_t> spare_watching = std::nullopt);

// Ends a host that never served a client, and reaps it without holding up the caller.
void EndUnusedHost(const platform::ChildProcess& process);

}  // namespace playdock::host
