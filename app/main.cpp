#include <sys/stat.h>

#include "app/entry.h"
#include "host/server/launcher_service.h"

int main(int argc, char** argv) {
  // Everything the program and the engine processes below it create (the database's journal, cookie
  // stores, caches, pictures of logged-in pages) is for this user alone, whatever the desktop's umask.
  umask(077);
  // Before anything of the program runs: the launcher's forks start the program afresh as hosts.
  if (playdock::host::IsHostLauncherCall(argc, argv)) {
    playdock::host::RunHostLauncher(argc, argv, playdock::app::RunPlaydock);
  }
  return playdock::app::RunPlaydock(argc, argv);
}
