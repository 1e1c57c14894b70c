// Stands in for a process of the program, by its file name and its arguments, for the stale-process
// sweep: it does nothing but wait. Given "--child PATH" it first starts PATH as a host ("-Embedding"),
// as a shell starts its hosts.
#include <spawn.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--child") {
    char embedding[] = "-Embedding";
    char* child_argv[] = {argv[2], embedding, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], nullptr, nullptr, child_argv, environ) != 0) {
      return 2;
    }
  }
  sleep(60);
  return 0;
}
