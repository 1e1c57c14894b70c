/*
 * Checks the conversion of calendar dates to day numbers against known values, and today's number
 * against the local clock.
 */
#include "store/day_number.h"

#include <gtest/gtest.h>

#include <ctime>

namespace playdock::store {
namespace {

TEST(DayNumber, CountsWholeDaysFromThe30thOfDecember1899) {
  struct Case {
    int year;
    unsigned month, day;
    std::int32_t expected;
  };
  // The row for 1 March 1900 proves that 1900 is not taken for a leap year: 2 for 1 January plus
  // 31 plus 28 gives 61.
  const Case cases[] = {
      {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},     {1900, 3, 1, 61},
      {2000, 1, 1, 36526}, {2000, 2, 29, 36585}, {2010, 1, 1, 40179}, {2026, 12, 16, 46372},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DayNumber, TodayIsTheLocalDate) {
  // Taken on both sides of the call so that a midnight in between cannot fail the test.
  auto local_day = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0.
    return DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                     static_cast<unsigned>(local.tm_mday));
  };
  const auto before = local_day();
  const auto today = TodayDayNumber();
  const auto after = local_day();
  EXPECT_TRUE(today == before || today == after);
}

}  // namespace
}  // namespace playdock::store
