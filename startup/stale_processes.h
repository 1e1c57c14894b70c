#pragma once

#include <string_view>

namespace playdock::startup {

// The executable name that the sweep looks for: a fixed name, not the running file's, so a copy of
// the program under another name neither finds nor ends its siblings.
inline constexpr const char* kProgramFileName = "playdock";

// The environment variable through which every process a shell starts (its launcher, the hosts the
// launcher forks, the engine's processes) names that shell: "<pid> <start ticks>".
inline constexpr const char* kShellOfProcessVariable = "PLAYDOCK_SHELL";

// Names the calling process, a shell, in its environment for everything it starts from now on. Before the
// first thread: the environment is changed.
void NameShellForChildren();

// Ends what a shell that did not end normally left behind: the browser hosts and host launchers whose
// executable's file name equals the file-name part of `file_name` (without regard to case) that belong
// to this user, started before the calling process, and have no live shell: neither above them nor the one
// their environment names (a host whose launcher died has no shell above it any more). A shell is never
// ended, nor anything younger than the caller (a second shell refused by the single-instance lock, or
// the hosts of a shell in another session). Processes that cannot be ended are skipped silently.
// Returns how many were ended.
int EndStaleProcesses(std::string_view file_name);

}  // namespace playdock::startup
