#pragma once

namespace playdock::testing {

// Runs this test program again on a desktop of its own (scripts/desktop-session.sh --test): its own X
// display and window manager, session bus, unlocked keyring, home and runtime folders, and processes that
// no other test sees, so that tests which start shells and hosts can run side by side. Returns at once
// where the program already runs there, or only lists its tests; otherwise does not return.
void RunOnAPrivateDesktop(int argc, char** argv);

}  // namespace playdock::testing
