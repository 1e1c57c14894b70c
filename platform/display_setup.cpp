#include "platform/display_setup.h"

#include <EGL/egl.h>

#include <cstdlib>

namespace playdock::platform {
namespace {

constexpr const char* kToolkitGl = "GDK_GL";
// The dispatch library's list of driver descriptions.
constexpr const char* kEglDriverFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";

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

void KeepEglDriversOut() {
  if (std::getenv(kEglDriverFiles) != nullptr || setenv(kEglDriverFiles, "/dev/null", 0) != 0) {
    return;
  }
  // The dispatch library reads its driver list at its first call and keeps it for the process.
  eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  unsetenv(kEglDriverFiles);
}

}  // namespace playdock::platform
