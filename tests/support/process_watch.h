#pragma once

namespace playdock::testing {

// Makes this test process the subreaper of everything it starts (orphans of its children come back to
// it instead of escaping to init), and fails the run when any process it started, directly or not, is
// still running once the tests are over; those are then ended. Call once, before RUN_ALL_TESTS.
void InstallProcessWatch();

}  // namespace playdock::testing
