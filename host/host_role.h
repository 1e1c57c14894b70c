#pragma once

namespace playdock::host {

// The descriptor on which a host finds its connection to the client that started it.
inline constexpr int kClientConnectionDescriptor = 3;

// The argument, after "-Embedding", of a host started ahead of need: it starts what of the engine it can
// before it knows its profile. The next argument is the shell window's handle, in decimal: a spare may
// wait long for its open, and its watchdog must know that window from its start, or it would take the
// shell for gone and halt.
inline constexpr const char* kSpareHostArgument = "-Spare";

// Runs the host role of the program and returns the process's exit code.
int RunHostRole(int argc, char** argv);

}  // namespace playdock::host
