#include "platform/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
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

// A window property of the wanted type as the server keeps it; no data when the window has none of that
// type. Format-32 data comes as an array of longs, whatever the size of a long.
struct Property {
  std::unique_ptr<unsigned char, int (*)(void*)> data{nullptr, XFree};
  unsigned long count = 0;
  int format = 0;
};

Property ReadProperty(Display* display, Window window, const char* name, Atom type, long longest) {
  Property property;
  Atom actual = None;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, longest, False, type, &actual,
                         &property.format, &property.count, &remaining, &data) == Success) {
    property.data.reset(data);
    if (actual != type) {
      property.data.reset();
      property.count = 0;
    }
  }
  return property;
}

std::string Caption(Display* display, Window window) {
  const Property name =
      ReadProperty(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 4096);
  if (name.data) {
    return std::string(reinterpret_cast<const char*>(name.data.get()), name.count);
  }
  std::string caption;
  char* old_name = nullptr;
  if (XFetchName(display, window, &old_name) != 0 && old_name != nullptr) {
    caption = old_name;
    XFree(old_name);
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
  const Property list =
      ReadProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW, 1 << 16);
  if (!list.data || list.format != 32) {
    return {};
  }
  const auto* ids = reinterpret_cast<const unsigned long*>(list.data.get());
  return std::vector<Window>(ids, ids + list.count);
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

bool X11Windows::IsWindowOf(WindowId window, std::string_view window_class, std::string_view caption) {
  if (display_ == nullptr || window == 0) {
    return false;
  }
  Display* display = AsDisplay(display_);
  ErrorTrap trap(display);
  return Matches(display, static_cast<Window>(window), window_class, caption);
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
