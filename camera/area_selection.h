#pragma once

namespace playdock::camera {

// A rectangle on the screen, from two corners that the mouse gave in any order. The second corner is
// not part of it: a drag from (10, 10) to (30, 20) marks 20 x 10 pixels.
struct AreaSelection {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  static AreaSelection Between(int x0, int y0, int x1, int y1);
  // A click without a drag marks nothing.
  bool Empty() const { return width <= 0 || height <= 0; }
  // Only what lies on a screen of that size.
  AreaSelection ClippedTo(int screen_width, int screen_height) const;
};

}  // namespace playdock::camera
