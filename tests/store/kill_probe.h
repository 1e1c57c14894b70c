#pragma once

namespace playdock::testing {

// What the kill probe writes, and the kill test checks: every saved account has this many captured fields,
// and the updater's rows are "server-game-1" .. "server-game-N" with one address each.
inline constexpr int kProbeFields = 5;
inline constexpr int kServerRows = 20;

}  // namespace playdock::testing
