#pragma once

namespace playdock::host {

// The launcher's side: the program started with kHostLauncherArgument (host/contract/host_process.h)
// serves its client over the socket at kLauncherDescriptor and ends when the client closes it. Forked
// hosts are the launcher's children, not the client's; the kernel reaps them.

// Whether the program was started as a host launcher.
bool IsHostLauncherCall(int argc, char** argv);

// The launcher's process: serves forks until its client has gone. Each fork runs `run_program` with the
// host's command line, in the client's working folder and environment as they were at the request, and
// ends with its result.
[[noreturn]] void RunHostLauncher(int argc, char** argv, int (*run_program)(int, char**));

}  // namespace playdock::host
