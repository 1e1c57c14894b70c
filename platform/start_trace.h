#pragma once

#include <string_view>

namespace playdock::platform {

// Where the program's start spends its time, for the start benchmark. With PLAYDOCK_START_TRACE naming a
// file, the first mark of each stage appends a line "STAGE MILLISECONDS" to it, counted from the moment
// the process was started (to the system's 10 ms tick). Without it, marks do nothing.
void MarkStart(std::string_view stage);

}  // namespace playdock::platform
