#pragma once

#include <cairo.h>

#include <filesystem>

namespace playdock::host {

class Browser;

// Width that the page view's vertical scroll bar takes: 0 with overlay scroll bars (the engine's default),
// else the toolkit's scroll bar width. One named value, because picture sizes include it.
int ScrollBarWidth();

struct PictureSize {
  int width = 0;
  int height = 0;
};

// W = scroll width + scroll bar + 3, H = scroll height + scroll bar + 3; a thumbnail (`limited`) is at
// most twice as high as wide.
PictureSize PictureSizeFor(int scroll_width, int scroll_height, bool limited);

// Draws the browser's current document into a W x H picture (see PictureSizeFor) and writes it as a 24-bit
// BMP file at `path`, replacing an older one. Throws std::runtime_error when the page cannot be drawn or the
// file cannot be written; then no file is left behind.
void DrawPageToFile(const std::filesystem::path& path, Browser& browser, bool limited);

// A 24-bit bottom-up BMP of the surface (an image surface). Written beside `path` and moved in place.
void WriteBmp24(const std::filesystem::path& path, cairo_surface_t* surface);

}  // namespace playdock::host
