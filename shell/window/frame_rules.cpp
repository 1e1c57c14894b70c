#include "shell/window/frame_rules.h"

#include <algorithm>

namespace playdock::shell {

FrameEdge EdgeAt(int x, int y, int width, int height) {
  const bool left = x < kResizeBorder;
  const bool top = y < kResizeBorder;
  // The last pixel is width - 1, which makes this border as thick as the left one: at width 972, x
  // from 969 to 971 is right, as 0 to 2 is left.
  const bool right = width - 1 - x < kResizeBorder;
  const bool bottom = height - 1 - y < kResizeBorder;
  // Corners are tested before the edges, or a press in a corner would be taken for one of its two
  // edges.
  if (left && top) {
    return FrameEdge::kTopLeft;
  }
  if (left && bottom) {
    return FrameEdge::kBottomLeft;
  }
  if (right && bottom) {
    return FrameEdge::kBottomRight;
  }
  if (right && top) {
    return FrameEdge::kTopRight;
  }
  if (left) {
    return FrameEdge::kLeft;
  }
  if (bottom) {
    return FrameEdge::kBottom;
  }
  if (right) {
    return FrameEdge::kRight;
  }
  if (top) {
    return FrameEdge::kTop;
  }
  return FrameEdge::kNone;
}

Bounds CentredDesignBounds(const Bounds& screen) { return CentredIn(screen, kDesignWidth, kDesignHeight); }

Bounds MaximiseToggle::Toggle(const Bounds& current, const Bounds& work_area) {
  if (maximised_) {
    maximised_ = false;
    return saved_;
  }
  // Saved on the way in only: the toggle back returns these bounds and ignores both arguments.
  saved_ = current;
  maximised_ = true;
  return work_area;
}

int ExpandedPanelHeight(int left_inner_height) {
  // An inner height of 600 gives 425; at 205 or less the result stays at the header's 30.
  return std::max(kCategoryHeaderHeight, left_inner_height - kCategoryPanelReserve);
}

CloseAction CloseActionOf(std::string_view stored) {
  if (stored == "-1") {
    return CloseAction::kAsk;
  }
  if (stored == "0") {
    return CloseAction::kTray;
  }
  if (stored == "1") {
    return CloseAction::kExit;
  }
  return CloseAction::kNothing;
}

int CloseChoiceOf(std::string_view stored) { return stored == "1" ? 1 : 0; }

}  // namespace playdock::shell
