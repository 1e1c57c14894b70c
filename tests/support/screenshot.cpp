/*
 * Captures the X screen, reads and compares pixels, and writes pictures next to each other into a
 * PNG. Every picture is a ScreenPicture: rows from the top, three bytes per pixel in the order
 * red, green, blue, with no padding between rows. CaptureScreen and PictureOf convert to that
 * layout, while PixelAt and SaveSideBySide depend on it. A failed capture or read gives a picture
 * of size 0 by 0.
 */
#include "tests/support/screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>

namespace playdock::testing {
namespace {

// Extracts one colour and scales it to 0..255 whatever its width in bits. With the mask 0xF800 the
// shift is 11 and top is 31, so a stored 16 becomes 16 * 255 / 31 = 131. The zero mask is handled
// first because the search for its lowest set bit would not end.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) {
    return 0;
  }
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0) {
    ++shift;
  }
  const unsigned long top = mask >> shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255UL / top);
}

}  // namespace

ScreenPicture CaptureScreen() {
  ScreenPicture picture;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    return picture;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image != nullptr) {
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
                       3);
    std::size_t at = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        picture.rgb[at++] = Channel(pixel, image->red_mask);
        picture.rgb[at++] = Channel(pixel, image->green_mask);
        picture.rgb[at++] = Channel(pixel, image->blue_mask);
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return picture;
}

// Each channel is compared by itself and the limit is included: with tolerance 8, 100 and 108 are
// near, 100 and 109 are not.
bool Rgb::Near(const Rgb& other, int tolerance) const {
  return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
         std::abs(b - other.b) <= tolerance;
}

// The caller must keep x and y inside the picture. In one 100 pixels wide, x 5 and y 2 start at
// byte (2 * 100 + 5) * 3 = 615.
Rgb PixelAt(const ScreenPicture& picture, int x, int y) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) *
      3;
  return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "rgb(" << colour.r << "," << colour.g << "," << colour.b << ")";
}

ScreenPicture PictureOf(GdkPixbuf* pixels) {
  ScreenPicture picture;
  picture.width = gdk_pixbuf_get_width(pixels);
  picture.height = gdk_pixbuf_get_height(pixels);
  const int channels = gdk_pixbuf_get_n_channels(pixels);
  const int stride = gdk_pixbuf_get_rowstride(pixels);
  const guint8* data = gdk_pixbuf_get_pixels(pixels);
  picture.rgb.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Rows may be padded, so they are stepped by stride and not by width: five RGB pixels take
      // 15 bytes, but a stride of 16 puts row 2 at byte 32. A fourth channel, alpha, is skipped.
      const guint8* p = data + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
      picture.rgb.insert(picture.rgb.end(), {p[0], p[1], p[2]});
    }
  }
  return picture;
}

ScreenPicture ReadPicture(const std::filesystem::path& file) {
  GdkPixbuf* pixels = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  if (pixels == nullptr) {
    return {};
  }
  ScreenPicture picture = PictureOf(pixels);
  g_object_unref(pixels);
  return picture;
}

bool SaveSideBySide(const std::vector<ScreenPicture>& pictures, const std::filesystem::path& file) {
  int width = 0;
  int height = 0;
  for (const auto& picture : pictures) {
    width += picture.width;
    height = std::max(height, picture.height);
  }
  if (width == 0 || height == 0) {
    return false;
  }
  GdkPixbuf* joined = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // Opaque black, which stays visible below pictures shorter than the tallest one.
  gdk_pixbuf_fill(joined, 0x000000ff);
  guchar* pixels = gdk_pixbuf_get_pixels(joined);
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(joined));
  std::size_t left = 0;
  for (const auto& picture : pictures) {
    const auto row_bytes = static_cast<std::size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
      // Copied row by row because the joined image may pad its rows. After a picture 100 pixels
      // wide, left is 100 and the next one starts 300 bytes into each row.
      std::copy_n(picture.rgb.data() + static_cast<std::size_t>(y) * row_bytes, row_bytes,
                  pixels + static_cast<std::size_t>(y) * stride + left * 3);
    }
    left += static_cast<std::size_t>(picture.width);
  }
  // An error here is not reported by itself; if the folder is missing, the save fails and the
  // result is false.
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  const gboolean saved = gdk_pixbuf_save(joined, file.c_str(), "png", nullptr, nullptr);
  g_object_unref(joined);
  return saved != FALSE;
}

}  // namespace playdock::testing
