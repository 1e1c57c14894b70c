// The main window's frame arithmetic: where the border resizes, how maximising to the work area comes
// back to the earlier bounds, the open category panel's height, the close setting's meaning.
#include "shell/window/frame_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/tabs/navigation_rules.h"

namespace playdock::shell {
namespace {

TEST(FrameEdges, CornersWinOverEdgesAndOnlyTheOuterThreePixelsResize) {
  constexpr int kW = 800;
  constexpr int kH = 600;
  struct Case {
    int x;
    int y;
    FrameEdge edge;
  };
  for (const auto& [x, y, edge] : std::vector<Case>{
           {0, 0, FrameEdge::kTopLeft},
           {2, 2, FrameEdge::kTopLeft},
           {2, kH - 2, FrameEdge::kBottomLeft},  // 2 from the left, 1 from the bottom
           {kW - 1, kH - 1, FrameEdge::kBottomRight},
           {kW - 3, 1, FrameEdge::kTopRight},
           {0, 300, FrameEdge::kLeft},
           {400, kH - 3, FrameEdge::kBottom},
           {kW - 2, 300, FrameEdge::kRight},
           {400, 2, FrameEdge::kTop},
           {3, 300, FrameEdge::kNone},  // three or more from every edge: the window's own content
           {400, 3, FrameEdge::kNone},
           {kW - 4, kH - 4, FrameEdge::kNone},
           {400, 300, FrameEdge::kNone},
       }) {
    EXPECT_EQ(EdgeAt(x, y, kW, kH), edge) << "at " << x << "," << y;
  }
}

TEST(MaximiseToWorkArea, TheFirstToggleCoversTheWorkAreaAndTheNextBringsBackTheBoundsBefore) {
  const Bounds work_area{0, 24, 1280, 776};
  const Bounds created = CentredDesignBounds({0, 0, 1280, 800});
  EXPECT_EQ(created, (Bounds{154, 100, 972, 600}));

  MaximiseToggle toggle;
  EXPECT_FALSE(toggle.Maximised());
  EXPECT_EQ(toggle.Toggle(created, work_area), work_area);
  EXPECT_TRUE(toggle.Maximised());
  // Restoring ignores where the window is now: it goes back to where it was before maximising.
  EXPECT_EQ(toggle.Toggle(work_area, work_area), created);
  EXPECT_FALSE(toggle.Maximised());
  // Moved while restored, then maximised again: that new place is what comes back.
  const Bounds moved{40, 50, 900, 640};
  EXPECT_EQ(toggle.Toggle(moved, work_area), work_area);
  EXPECT_EQ(toggle.Toggle(work_area, work_area), moved);
}

TEST(CategoryPanels, TheOpenPanelGetsTheInnerHeightLessWhatTheHeadersAndRowsTake) {
  EXPECT_EQ(ExpandedPanelHeight(700), 525);
  EXPECT_EQ(ExpandedPanelHeight(176), kCategoryHeaderHeight);  // never smaller than its own header
}

TEST(TabWheel, UpGoesBackDownGoesOnAndNeitherGoesPastTheEnds) {
  struct Case {
    double delta;
    int active;
    int count;
    std::optional<int> target;
  };
  for (const auto& [delta, active, count, target] : std::vector<Case>{
           {1, 2, 3, 1},
           {1, 0, 3, std::nullopt},  // first tab active: up does nothing
           {-1, 0, 3, 1},
           {0, 0, 3, 1},              // no delta counts as down
           {-1, 2, 3, std::nullopt},  // last tab active: down does nothing
           {-0.3, 1, 3, 2},
           {1, -1, 0, std::nullopt},
       }) {
    EXPECT_EQ(WheelTarget(delta, active, count), target) << delta << " with " << active << " of " << count;
  }
}

TEST(CloseSetting, OnlyTheThreeKnownValuesActAndTheDialogShowsExitOnlyForExit) {
  struct Case {
    std::string stored;
    CloseAction action;
    int choice;
  };
  for (const auto& [stored, action, choice] : std::vector<Case>{
           {"-1", CloseAction::kAsk, 0},
           {"0", CloseAction::kTray, 0},
           {"1", CloseAction::kExit, 1},
           {"", CloseAction::kNothing, 0},  // no row
           {"abc", CloseAction::kNothing, 0},
           {"5", CloseAction::kNothing, 0},  // out of range: the dialog still shows a choice it has
           {"-3", CloseAction::kNothing, 0},
           {" 1", CloseAction::kNothing, 0},
       }) {
    EXPECT_EQ(CloseActionOf(stored), action) << '"' << stored << '"';
    EXPECT_EQ(CloseChoiceOf(stored), choice) << '"' << stored << '"';
  }
}

}  // namespace
}  // namespace playdock::shell
