#pragma once

namespace playdock::app {

// The program's start: selects the role from the command line and runs it. Returns the exit code.
int RunPlaydock(int argc, char** argv);

}  // namespace playdock::app
