#include "host/host_role.h"

#include <sys/stat.h>

#include <iostream>

namespace playdock::host {

int RunHostRole(int /*argc*/, char** /*argv*/) {
  // A host serves exactly the one client that started it, over the socket it inherits. Started any
  // other way there is nobody to serve, so it ends at once instead of lingering invisibly.
  struct stat info {};
  if (fstat(kClientConnectionDescriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) {
    std::cerr << "playdock: -Embedding starts a browser host for the shell; no client connection was given\n";
    return 1;
  }
  std::cerr << "playdock: this build cannot serve browser hosts yet\n";
  return 1;
}

}  // namespace playdock::host
