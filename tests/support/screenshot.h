#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace playdock::testing {

// A picture of the X screen, 8-bit RGB, row by row.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// The whole screen of $DISPLAY as it shows now; an empty picture when there is no display.
ScreenPicture CaptureScreen();

// Writes the pictures next to each other, left to right, as one PNG file (for people to look at). False
// when the file cannot be written.
bool SaveSideBySide(const std::vector<ScreenPicture>& pictures, const std::filesystem::path& file);

}  // namespace playdock::testing
