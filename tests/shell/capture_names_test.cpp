// Names of screenshot files, and the rectangle that a drag over the frozen screen marks.
#include <gtest/gtest.h>

#include "camera/area_selection.h"
#include "shell/capture/capture_names.h"
#include "tests/support/temp_dir.h"

namespace playdock::shell {
namespace {

namespace fs = std::filesystem;

TEST(CaptureNames, TimeStampsAreLocalTimeWithFixedWidths) {
  struct Case {
    int month, day, hour, minute, second;  // month counted from 0, as std::tm does
    const char* text;
  };
  for (const Case& c :
       {Case{0, 2, 3, 4, 5, "20260102-030405"}, Case{11, 31, 23, 59, 59, "20261231-235959"}}) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = c.month;
    time.tm_mday = c.day;
    time.tm_hour = c.hour;
    time.tm_min = c.minute;
    time.tm_sec = c.second;
    EXPECT_EQ(TimeStampText(time), c.text);
  }
}

TEST(CaptureNames, CapturesWithinOneSecondGetNamesOfTheirOwn) {
  testing::TempDir folder;
  const std::time_t now = 1797500000;
  std::tm local{};
  // The expected stamp goes through the machine's own time zone, so the test holds in whichever
  // zone it runs.
  localtime_r(&now, &local);
  const std::string stamp = TimeStampText(local);

  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    const fs::path file = TimeStampedPicture(folder.Path(), now);
    EXPECT_EQ(file.parent_path(), folder.Path());
    names.push_back(file.filename().string());
    // Writing the file is what takes the name. Without it each round would find the plain stamp
    // free and return the same path three times.
    testing::WriteFile(file, "taken");
  }
  EXPECT_EQ(names, (std::vector<std::string>{stamp + ".bmp", stamp + "-1.bmp", stamp + "-2.bmp"}));
}

TEST(CaptureNames, ANameWithoutExtensionGetsTheDefaultOne) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"/p/shot", "/p/shot.bmp"},     {"/p/shot.bmp", "/p/shot.bmp"},
      {"/p/shot.BMP", "/p/shot.BMP"}, {"/p/shot.png", "/p/shot.png"},  // the user's choice of name stays
      {"/p.d/shot", "/p.d/shot.bmp"},  // a dot in the folder is not the file's extension
      {"/p/截图 1", "/p/截图 1.bmp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithDefaultExtension(c.typed, ".bmp"), c.saved) << c.typed;
  }
}

TEST(AreaSelection, CornersInAnyOrderMarkTheSameAreaClippedToTheScreen) {
  using camera::AreaSelection;
  // Corners go in, position and size come out. From (90,90) to (130,120) is 40 by 30, of which 10
  // by 10 lies inside the 100 by 100 screen; from (-5,-5) to (5,5) the quarter from the origin
  // remains.
  const struct {
    int x0, y0, x1, y1;
    AreaSelection marked;
  } cases[] = {
      {10, 20, 30, 25, {10, 20, 20, 5}},
      {30, 25, 10, 20, {10, 20, 20, 5}},  // dragged up and to the left
      {30, 20, 10, 25, {10, 20, 20, 5}},
      {90, 90, 130, 120, {90, 90, 10, 10}},  // released beyond the screen's corner
      {-5, -5, 5, 5, {0, 0, 5, 5}},
  };
  for (const auto& c : cases) {
    const AreaSelection area = AreaSelection::Between(c.x0, c.y0, c.x1, c.y1).ClippedTo(100, 100);
    EXPECT_EQ(std::tie(area.x, area.y, area.width, area.height),
              std::tie(c.marked.x, c.marked.y, c.marked.width, c.marked.height))
        << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_FALSE(area.Empty());
  }
  EXPECT_TRUE(AreaSelection::Between(40, 40, 40, 40).Empty()) << "a click";
  // An area needs both sides: this one is 50 wide but 0 high and counts as empty.
  EXPECT_TRUE(AreaSelection::Between(40, 40, 90, 40).Empty()) << "a line";
  EXPECT_TRUE(AreaSelection::Between(120, 120, 150, 150).ClippedTo(100, 100).Empty()) << "off the screen";
}

}  // namespace
}  // namespace playdock::shell
