#pragma once

namespace playdock::host {

// The descriptor on which a host finds its connection to the client that started it.
inline constexpr int kClientConnectionDescriptor = 3;

// The argument, after "-Embedding", of a host started ahead of need: it starts what of the engine it can
// before it knows its profile.
inline constexpr const char* kSpareHostArgument = "-Spare";

// Runs the host role of the program and returns the process's exit code.
int RunHostRole(int argc, char** argv);

}  // namespace playdock::host
