#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace playdock::platform {

// Serves the thread's main context until `done` turns true. This is how calls across processes stay
// synchronous for their caller while the process keeps answering calls and events meanwhile.
void IterateUntil(const bool& done);

// Serves `context` until `finished` turns true; `finished` is asked after every event served and at
// least every `recheck`, so it may watch a clock or state that no event reports.
void ServeUntil(GMainContext* context, const std::function<bool()>& finished,
                std::chrono::milliseconds recheck);

// The same with a limit; false when the time ran out first. `done` is asked after every event served
// and at least every kRecheck, so it may also watch state that no event reports.
inline constexpr std::chrono::milliseconds kRecheck{10};
bool IterateUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace playdock::platform
