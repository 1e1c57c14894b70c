#include "platform/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace playdock::platform {
namespace {

Display* AsDisplay(void* display) { return static_cast<Display*>(display); }

// Lookups of windows that may vanish at any moment must not end the process on BadWindow.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreErrors)) {}
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

std::string Caption(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string caption;
  if (XGetWindowProperty(display, window, net_wm_name, 0, 4096, False, utf8, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr && type == utf8) {
    caption.assign(reinterpret_cast<const char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
      caption = name;
      XFree(name);
    }
  }
  if (data != nullptr) {
    XFree(data);
  }
  return caption;
}

bool Matches(Display* display, Window window, std::string_view window_class, std::string_view caption) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) {
    return false;
  }
  const bool same_class = hint.res_class != nullptr && window_class == hint.res_class;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return same_class && Caption(display, window) == caption;
}

// The window manager's list of the client windows it manages; empty without a window manager.
std::vector<Window> ClientList(Display* display) {
  const Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<Window> windows;
  if (XGetWindowProperty(display, DefaultRootWindow(display), client_list, 0, 1 << 16, False, XA_WINDOW,
                         &type, &format, &count, &remaining, &data) == Success &&
      data != nullptr && type == XA_WINDOW && format == 32) {
    // Format-32 properties come back as an array of longs, whatever the size of a long.
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    windows.assign(ids, ids + count);
  }
  if (data != nullptr) {
    XFree(data);
  }
  return windows;
}

// Every window below `top`, breadth first: a client window may sit any number of levels below the root
// (window managers put frames, and some a wrapper inside the frame, around it).
WindowId SearchTree(Display* display, Window top, std::string_view window_class, std::string_view caption) {
  std::vector<Window> level = {top};
  while (!level.empty()) {
    std::vector<Window> next;
    for (const Window parent : level) {
      Window root_return = 0;
      Window parent_return = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display, parent, &root_return, &parent_return, &children, &count) == 0) {
        continue;
      }
      next.insert(next.end(), children, children + count);
      if (children != nullptr) {
        XFree(children);
      }
    }
    for (const Window window : next) {
      if (Matches(display, window, window_class, caption)) {
        return static_cast<WindowId>(window);
      }
    }
    level = std::move(next);
  }
  return 0;
}

int (*toolkit_handler)(Display*, XErrorEvent*) = nullptr;

int PassBadWindow(Display* display, XErrorEvent* event) {
  if (event->error_code == BadWindow) {
    return 0;
  }
  return toolkit_handler != nullptr ? toolkit_handler(display, event) : 0;
}

}  // namespace

void ToleratePeerWindowErrors() {
  auto* previous = XSetErrorHandler(PassBadWindow);
  if (previous != PassBadWindow) {
    toolkit_handler = previous;
  }
}

X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) {}

X11Windows::~X11Windows() {
  if (display_ != nullptr) {
    XCloseDisplay(AsDisplay(display_));
  }
}

WindowId X11Windows::FindTopLevel(std::string_view window_class, std::string_view caption) {
  if (display_ == nullptr) {
    return 0;
  }
  Display* display = AsDisplay(display_);
  ErrorTrap trap(display);
  for (const Window window : ClientList(display)) {
    if (Matches(display, window, window_class, caption)) {
      return static_cast<WindowId>(window);
    }
  }
  return SearchTree(display, DefaultRootWindow(display), window_class, caption);
}

std::optional<WindowSize> X11Windows::Size(WindowId window) {
  if (display_ == nullptr || window == 0) {
    return std::nullopt;
  }
  Display* display = AsDisplay(display_);
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, static_cast<Window>(window), &attributes) == 0) {
    return std::nullopt;
  }
  return WindowSize{attributes.width, attributes.height};
}

}  // namespace playdock::platform
