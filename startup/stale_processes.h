#pragma once

#include <string_view>

namespace playdock::startup {

// The executable name that the sweep looks for: a fixed name, not the running file's, so a copy of
// the program under another name neither finds nor ends its siblings.
inline constexpr const char* kProgramFileName = "playdock";

// Ends what a shell that did not end normally left behind: the browser hosts and host launchers whose
// executable's file name equals the file-name part of `file_name` (without regard to case) that belong
// to this user, started before the calling process, and have no live shell above them. A shell is never
// ended, nor anything younger than the caller (a second shell refused by the single-instance lock, or
// the hosts of a shell in another session). Processes that cannot be ended are skipped silently.
// Returns how many were ended.
int EndStaleProcesses(std::string_view file_name);

}  // namespace playdock::startup
