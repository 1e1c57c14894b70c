/*
 * Replaces the test process with the desktop session script, handing it this program's path and
 * arguments, and uses an environment variable to recognise the run inside.
 */
#include "tests/support/private_desktop.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace playdock::testing {
namespace {

constexpr const char* kInsideVariable = "PLAYDOCK_TEST_DESKTOP";

bool OnlyLists(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--gtest_list_tests")) {
      return true;
    }
  }
  return false;
}

}  // namespace

void RunOnAPrivateDesktop(int argc, char** argv) {
  if (std::getenv(kInsideVariable) != nullptr || OnlyLists(argc, argv)) {
    return;
  }
  std::error_code error;
  // Resolved before the exec, since "/proc/self/exe" would name another program afterwards.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) {
    std::fprintf(stderr, "cannot find this test program: %s\n", error.message().c_str());
    std::exit(1);
  }
  std::vector<std::string> arguments = {PLAYDOCK_DESKTOP_SESSION, "--test", self};
  for (int i = 1; i < argc; ++i) {
    arguments.emplace_back(argv[i]);
  }
  // These point into the strings of `arguments`, which must not change or grow before execv; the
  // list must end with a null pointer.
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  // Inherited through execv; without it the inner run would start yet another desktop.
  setenv(kInsideVariable, "1", 1);
  execv(pointers[0], pointers.data());
  // Reached only when execv fails.
  std::fprintf(stderr, "cannot start %s: %s\n", pointers[0], std::strerror(errno));
  std::exit(1);
}

}  // namespace playdock::testing
