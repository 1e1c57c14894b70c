#include "platform/x11_windows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Xlib last: its macros clash with names in the C++ headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace playdock::platform {
namespace {

// A window of a class and caption inside two plain windows, as a window manager with a frame and a
// wrapper inside the frame places a client: root -> frame -> wrapper -> client.
TEST(X11Windows, FindsAClientWindowThreeLevelsBelowTheRootAndNothingOnceItHasGone) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "this test needs a display; run it under Xvfb";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const std::string window_class = "PlaydockProbe" + std::to_string(getpid());
  const std::string caption = "探针窗口";
  const Window frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 40, 0, 0, 0);
  const Window wrapper = XCreateSimpleWindow(display, frame, 0, 0, 40, 40, 0, 0, 0);
  const Window client = XCreateSimpleWindow(display, wrapper, 0, 0, 40, 40, 0, 0, 0);
  XClassHint hint{const_cast<char*>("probe"), const_cast<char*>(window_class.c_str())};
  XSetClassHint(display, client, &hint);
  XChangeProperty(display, client, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(caption.data()), static_cast<int>(caption.size()));
  XSync(display, False);

  X11Windows windows;
  EXPECT_EQ(windows.FindTopLevel(window_class, caption), client);
  EXPECT_EQ(windows.FindTopLevel(window_class, "另一个窗口"), 0u) << "the caption must match too";
  EXPECT_EQ(windows.FindTopLevel("Other" + window_class, caption), 0u) << "and the class";

  XDestroyWindow(display, frame);
  XSync(display, False);
  EXPECT_EQ(windows.FindTopLevel(window_class, caption), 0u);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace playdock::platform
