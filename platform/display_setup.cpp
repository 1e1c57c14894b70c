#include "platform/display_setup.h"

#include <cstdlib>

namespace playdock::platform {
namespace {

constexpr const char* kToolkitGl = "GDK_GL";

}  // namespace

DisplayWithoutGl::DisplayWithoutGl() {
  if (std::getenv(kToolkitGl) == nullptr) {
    set_ = setenv(kToolkitGl, "disable", 0) == 0;
  }
}

DisplayWithoutGl::~DisplayWithoutGl() {
  if (set_) {
    unsetenv(kToolkitGl);
  }
}

}  // namespace playdock::platform
