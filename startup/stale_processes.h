#pragma once

#include <string_view>

namespace playdock::startup {

// The executable name that the sweep looks for: a fixed name, not the running file's, so a copy of
// the program under another name neither finds nor ends its siblings.
inline constexpr const char* kProgramFileName = "playdock";

// Ends every process whose executable's file name equals the file-name part of `file_name` (without
// regard to case), except the calling process. Processes that cannot be ended are skipped silently.
// Returns how many were ended.
int EndStaleProcesses(std::string_view file_name);

}  // namespace playdock::startup
