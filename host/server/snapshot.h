#pragma once

#include <cairo.h>

#include <filesystem>

#include "host/contract/picture_folders.h"

namespace playdock::host {

class Browser;

// Width that the page view's vertical scroll bar takes: 0 with overlay scroll bars (the engine's default),
// else the toolkit's scroll bar width. One named value, because picture sizes include it.
int ScrollBarWidth();

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The page decides its own size, but a picture must fit what the drawing library can hold (32767 pixels
// a side) and what a host can spend on it: a whole-page picture at most kLargestPicturePixels, a thumbnail
// at most kLargestThumbnailPixels. A larger page is cut at the right and at the bottom.
inline constexpr int kLargestPictureSide = 32767;
inline constexpr long kLargestPicturePixels = 128L * 1024 * 1024;
inline constexpr long kLargestThumbnailPixels = 16L * 1024 * 1024;

// W = scroll width + scroll bar + 3, H = scroll height + scroll bar + 3; a thumbnail (`limited`) is at
// most twice as high as wide. Both are then bounded as above.
PictureSize PictureSizeFor(int scroll_width, int scroll_height, bool limited);

// Draws the browser's current document into a W x H picture (see PictureSizeFor) and writes it as a 24-bit
// BMP file at `path`, replacing an older one. A document larger than the bounds above is drawn as far as the
// browser shows it (blank where it shows nothing yet), never as a whole. Throws std::runtime_error when the
// page cannot be drawn or the file cannot be written; then no file is left behind.
void DrawPageToFile(const std::filesystem::path& path, Browser& browser, bool limited);

// Draws what the browser shows now (its visible area), scaled down to fit `width` x `height` in its own
// shape (never up), into a 24-bit BMP file at `path`. Throws std::runtime_error when the page cannot be
// drawn or the file cannot be written.
void DrawVisibleToFile(const std::filesystem::path& path, Browser& browser, int width, int height);

}  // namespace playdock::host
