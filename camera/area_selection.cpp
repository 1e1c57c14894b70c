/*
 * Turns two drag corners into a rectangle with non-negative size and cuts it to the screen.
 */
#include "camera/area_selection.h"

#include <algorithm>
#include <cstdlib>

namespace playdock::camera {

AreaSelection AreaSelection::Between(int x0, int y0, int x1, int y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// Clamps edges rather than sizes: x = -10 with width 30 becomes left 0, right 20, width 20.
AreaSelection AreaSelection::ClippedTo(int screen_width, int screen_height) const {
  const int left = std::clamp(x, 0, screen_width);
  const int top = std::clamp(y, 0, screen_height);
  const int right = std::clamp(x + width, 0, screen_width);
  const int bottom = std::clamp(y + height, 0, screen_height);
  return {left, top, right - left, bottom - top};
}

}  // namespace playdock::camera
