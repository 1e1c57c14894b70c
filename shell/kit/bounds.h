#pragma once

namespace playdock::shell {

// A window's place on the screen.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

// A window of that size in the middle of `outer` (a screen, or the window that owns it).
inline Bounds CentredIn(const Bounds& outer, int width, int height) {
  return {outer.left + (outer.width - width) / 2, outer.top + (outer.height - height) / 2, width, height};
}

}  // namespace playdock::shell
