#pragma once

#include <string_view>

#include "shell/kit/bounds.h"

// The main window's frame arithmetic, kept apart from the toolkit so that it can be checked by itself.
namespace playdock::shell {

// Where a press on the window's own border starts a resize. Corners win over edges.
enum class FrameEdge { kNone, kTopLeft, kBottomLeft, kBottomRight, kTopRight, kLeft, kBottom, kRight, kTop };

// How close to the outer edge (in pixels, exclusive) the pointer must be to grab it.
inline constexpr int kResizeBorder = 3;

// The edge under the pointer at (x, y) of a window `width` x `height`.
FrameEdge EdgeAt(int x, int y, int width, int height);

// The window's design size and its smallest size.
inline constexpr int kDesignWidth = 972;
inline constexpr int kDesignHeight = 600;
inline constexpr int kMinimumWidth = 800;
inline constexpr int kMinimumHeight = 600;

// The design size centred on a screen.
Bounds CentredDesignBounds(const Bounds& screen);

// The window covers the work area instead of being maximised by the window manager, so that it works
// without one and its earlier bounds come back exactly.
class MaximiseToggle {
 public:
  // The bounds after one toggle from `current`.
  Bounds Toggle(const Bounds& current, const Bounds& work_area);
  bool Maximised() const { return maximised_; }

 private:
  bool maximised_ = false;
  Bounds saved_;
};

// The left panel's widths: as designed, open again after a collapse, and collapsed.
inline constexpr int kLeftPanelDesignWidth = 187;
inline constexpr int kLeftPanelOpenWidth = 185;
inline constexpr int kLeftPanelClosedWidth = 7;

// The category panels: a collapsed panel shows its header only; the one open panel gets the left
// panel's inner height less what the headers and the rows above them take.
inline constexpr int kCategoryHeaderHeight = 30;
inline constexpr int kCategoryPanelReserve = 175;
int ExpandedPanelHeight(int left_inner_height);

// What the close button does with the stored close setting.
enum class CloseAction { kAsk, kTray, kExit, kNothing };
CloseAction CloseActionOf(std::string_view stored);
// The close setting dialog's choice for a stored value: "1" is exit, anything else the tray.
int CloseChoiceOf(std::string_view stored);

}  // namespace playdock::shell
