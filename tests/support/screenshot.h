#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <vector>

typedef struct _GdkPixbuf GdkPixbuf;

namespace playdock::testing {

// A picture of the X screen, 8-bit RGB, row by row.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The whole screen of $DISPLAY as it shows now; an empty picture when there is no display.
ScreenPicture CaptureScreen();

// The red, green and blue of one pixel.
struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
  // Within `tolerance` in every channel (gradients, scaled pictures).
  bool Near(const Rgb& other, int tolerance) const;
};
Rgb PixelAt(const ScreenPicture& picture, int x, int y);
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// A picture in memory, or in a file of any format the picture loader knows (an empty picture when it
// cannot be read).
ScreenPicture PictureOf(GdkPixbuf* pixels);
ScreenPicture ReadPicture(const std::filesystem::path& file);

// Writes the pictures next to each other, left to right, as one PNG file (for people to look at). False
// when the file cannot be written.
bool SaveSideBySide(const std::vector<ScreenPicture>& pictures, const std::filesystem::path& file);

}  // namespace playdock::testing
