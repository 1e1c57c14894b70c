/*
 * Copies pixels from the X11 screen and passes them on to a file or the clipboard. CaptureToBitmap
 * is the core: SourceOf turns the capture kind into a rectangle clipped to the screen, GDK copies
 * that part of the root window, and DrawCursor blends the mouse cursor in when asked.
 * CaptureToClipboard and CaptureToFile wait briefly before they call it. Marking an area takes
 * another path, through a library loaded at run time. Failures come back as a null picture or
 * false.
 */
#include "shell/capture/screen_capture.h"

#include <dlfcn.h>
#include <gdk/gdk.h>
#include <gdkmm/display.h>
#include <gdkmm/screen.h>
#include <gtkmm/clipboard.h>

#include <algorithm>
#include <optional>

#include "startup/wait_with_messages.h"
// X11 last: its macros clash with names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkx.h>

namespace playdock::shell {
namespace {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Null when GDK runs on another backend than X11, such as Wayland; CaptureToBitmap then gives up
// before any Xlib call.
Display* XDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// Where a window lies on the screen; `with_frame` takes the top-level ancestor that the window manager
// put around it.
std::optional<ScreenRect> WindowRect(Display* display, Window window, bool with_frame) {
  const Window root = DefaultRootWindow(display);
  if (with_frame) {
    // Climbs from parent to parent until the next one up is the root window; the window reached
    // then is the outermost one, frame included. A parent of 0 means that the window is the root
    // itself.
    for (;;) {
      Window root_return = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(display, window, &root_return, &parent, &children, &count) == 0) {
        return std::nullopt;
      }
      // Xlib allocates the list of children on each call, although only the parent is wanted here.
      if (children != nullptr) {
        XFree(children);
      }
      if (parent == root || parent == 0) {
        break;
      }
      window = parent;
    }
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent window, so the window's own corner
  // (0, 0) is translated into root coordinates instead.
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  return ScreenRect{x, y, attributes.width, attributes.height};
}

Window ActiveWindow(Display* display) {
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window window = 0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && count == 1 && format == 32) {
    // Xlib hands out properties of format 32 as an array of C longs, even where a long has 64
    // bits, so the value must not be read as a 32-bit integer.
    window = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) {
    XFree(data);
  }
  return window;
}

// The part of the screen that a capture of that kind copies, and where the cursor's place is counted
// from.
std::optional<std::pair<ScreenRect, std::pair<int, int>>> SourceOf(Display* display, CaptureKind kind,
                                                                   const ScreenRect& screen) {
  std::optional<ScreenRect> rect;
  switch (kind) {
    case CaptureKind::kScreen:
      return std::pair{screen, std::pair{0, 0}};
    case CaptureKind::kForegroundWindow:
    case CaptureKind::kForegroundClient: {
      const Window active = ActiveWindow(display);
      if (active != 0) {
        rect = WindowRect(display, active, kind == CaptureKind::kForegroundWindow);
      }
      break;
    }
    case CaptureKind::kWindowUnderCursor: {
      Window root = 0;
      Window child = 0;
      int root_x = 0;
      int root_y = 0;
      int x = 0;
      int y = 0;
      // The query on the root window reports the root's direct child under the pointer. It is 0
      // when the pointer is over the bare desktop, and then there is nothing to capture.
      unsigned mask = 0;
      if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                        &mask) != 0 &&
          child != 0) {
        rect = WindowRect(display, child, true);
      }
      break;
    }
  }
  if (!rect) {
    return std::nullopt;
  }
  // Only what is on the screen can be copied.
  const int left = std::max(rect->x, 0);
  // A window at x = -20 that is 300 wide gives left 0 and right 280, so 280 columns are copied.
  // The clipped corner is also the origin for the cursor, which keeps it in place on the cut
  // picture.
  const int top = std::max(rect->y, 0);
  const int right = std::min(rect->x + rect->width, screen.width);
  const int bottom = std::min(rect->y + rect->height, screen.height);
  if (right <= left || bottom <= top) {
    return std::nullopt;
  }
  return std::pair{ScreenRect{left, top, right - left, bottom - top}, std::pair{left, top}};
}

// The cursor as it is now, drawn at its place with its hot spot (premultiplied ARGB over RGB).
void DrawCursor(Display* display, const Glib::RefPtr<Gdk::Pixbuf>& picture, std::pair<int, int> origin) {
  int event_base = 0;
  int error_base = 0;
  if (XFixesQueryExtension(display, &event_base, &error_base) == 0) {
    return;
  }
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) {
    return;
  }
  // The cursor's position is that of its hot spot: at x = 500 with a hot spot of 4 and a picture
  // that starts at 100, the cursor image begins in column 396.
  const int left = cursor->x - cursor->xhot - origin.first;
  const int top = cursor->y - cursor->yhot - origin.second;
  const int channels = picture->get_n_channels();
  const int stride = picture->get_rowstride();
  guint8* pixels = picture->get_pixels();
  for (int cy = 0; cy < cursor->height; ++cy) {
    // Cursor rows and columns that fall outside the picture are skipped, since writing them would
    // go beyond the pixel buffer.
    const int y = top + cy;
    if (y < 0 || y >= picture->get_height()) {
      continue;
    }
    for (int cx = 0; cx < cursor->width; ++cx) {
      const int x = left + cx;
      if (x < 0 || x >= picture->get_width()) {
        continue;
      }
      // XFixes stores each 32-bit pixel in an unsigned long, so the cast keeps the part that
      // carries the colour.
      const auto argb = static_cast<std::uint32_t>(cursor->pixels[cy * cursor->width + cx]);
      const unsigned alpha = argb >> 24;
      guint8* pixel = pixels + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
      for (int channel = 0; channel < 3; ++channel) {
        // The shifts 16, 8 and 0 pick red, green and blue, the order in which the pixbuf stores
        // them.
        const unsigned source = (argb >> (16 - 8 * channel)) & 0xFF;
        // The cursor's colour is already multiplied by its alpha, so only the background is
        // scaled: alpha 128, source 100 and background 200 give 100 + 200 * 127 / 255 = 199.
        pixel[channel] = static_cast<guint8>(std::min(255u, source + pixel[channel] * (255 - alpha) / 255));
      }
    }
  }
  XFree(cursor);
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> CaptureToBitmap(CaptureKind kind, bool with_cursor) {
  Display* display = XDisplay();
  GdkWindow* root = gdk_get_default_root_window();
  if (display == nullptr || root == nullptr) {
    return {};
  }
  const ScreenRect screen{0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
  const auto source = SourceOf(display, kind, screen);
  if (!source) {
    return {};
  }
  const auto& [rect, origin] = *source;
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(root, rect.x, rect.y, rect.width, rect.height);
  if (pixels == nullptr) {
    return {};
  }
  // Glib::wrap takes over the reference that GDK returned, so the pixbuf must not be unreferenced
  // here as well.
  auto picture = Glib::wrap(pixels);
  // The alpha channel goes before the cursor is drawn, because DrawCursor changes the three colour
  // channels and leaves alpha alone.
  if (picture->get_has_alpha()) {
    picture = WithoutAlpha(picture);
  }
  if (with_cursor) {
    DrawCursor(display, picture, origin);
  }
  return picture;
}

bool CaptureToClipboard(CaptureKind kind, bool with_cursor) {
  startup::WaitWithMessages(100);
  const auto picture = CaptureToBitmap(kind, with_cursor);
  if (!picture) {
    return false;
  }
  PutOnClipboard(picture);
  return true;
}

bool CaptureToFile(const std::filesystem::path& file, CaptureKind kind, TSaveType save_type,
                   bool with_cursor) {
  startup::WaitWithMessages(100);
  const auto picture = CaptureToBitmap(kind, with_cursor);
  std::error_code error;
  // A bare file name has an empty parent path, which is not a directory, so `file` needs a folder
  // part even for the current folder.
  if (!picture || !std::filesystem::is_directory(file.parent_path(), error)) {
    return false;
  }
  try {
    // The quality of 100 matters for JPEG only; SavePic ignores it for bitmaps.
    TPic::SavePic(file, picture, save_type, 100);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

Glib::RefPtr<Gdk::Pixbuf> ClipboardPicture() {
  const auto clipboard = Gtk::Clipboard::get();
  if (!clipboard->wait_is_image_available()) {
    return {};
  }
  // The clipboard's owner may fail to deliver the image after announcing it; WithoutAlpha passes
  // the resulting null through. Both wait calls run the main loop, so other handlers can run in
  // the meantime.
  return WithoutAlpha(clipboard->wait_for_image());
}

void PutOnClipboard(const Glib::RefPtr<Gdk::Pixbuf>& picture) { Gtk::Clipboard::get()->set_image(picture); }

bool AreaCapture(const std::filesystem::path& program_folder) {
  const std::filesystem::path library = program_folder / kAreaCaptureLibrary;
  // RTLD_NOW resolves the library's undefined functions at once, so one that lacks a dependency
  // fails here and not in the middle of the call.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    return false;
  }
  using Entry = int (*)(int);
  const auto entry = reinterpret_cast<Entry>(dlsym(handle, kAreaCaptureEntry));
  // Only a result of exactly 1 is success. The result is kept in a local because `entry` points
  // into the library and is invalid after dlclose.
  const bool captured = entry != nullptr && entry(0) == 1;
  dlclose(handle);
  return captured;
}

}  // namespace playdock::shell
