// Runs the stale-process sweep for its own file name, as a shell does for "playdock": it must end
// its stale look-alikes and survive. Prints how many it ended. With "--after FILE" it sweeps once FILE
// exists, so that a test can start processes younger than the sweeping one.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string_view>

#include "platform/paths.h"
#include "startup/stale_processes.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--after") {
    for (int waited = 0; !std::filesystem::exists(argv[2]) && waited < 2000; ++waited) {
      usleep(10000);
    }
  }
  const auto own_name = playdock::platform::ExecutablePath().filename().string();
  std::cout << playdock::startup::EndStaleProcesses("/some/folder/" + own_name) << std::endl;
  return 0;
}
