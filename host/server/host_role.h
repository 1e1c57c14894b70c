#pragma once

#include "host/contract/host_process.h"

namespace playdock::host {

// Runs the host role of the program and returns the process's exit code.
int RunHostRole(int argc, char** argv);

}  // namespace playdock::host
