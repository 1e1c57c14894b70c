// Runs the stale-process sweep for its own file name, as a shell does for "playdock": it must end
// its look-alikes and survive. Prints how many it ended.
#include <filesystem>
#include <iostream>

#include "platform/paths.h"
#include "startup/stale_processes.h"

int main() {
  const auto own_name = playdock::platform::ExecutablePath().filename().string();
  std::cout << playdock::startup::EndStaleProcesses("/some/folder/" + own_name) << std::endl;
  return 0;
}
