#include "app/entry.h"
#include "host/host_launcher.h"

int main(int argc, char** argv) {
  // Before anything of the program runs: the launcher's forks start the program afresh as hosts.
  if (playdock::host::IsHostLauncherCall(argc, argv)) {
    playdock::host::RunHostLauncher(argc, argv, playdock::app::RunPlaydock);
  }
  return playdock::app::RunPlaydock(argc, argv);
}
