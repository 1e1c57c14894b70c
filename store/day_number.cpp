/*
 * Counts days by subtracting two calendar dates, with today taken from local time.
 */
#include "store/day_number.h"

#include <chrono>
#include <ctime>

namespace playdock::store {

std::int32_t DayNumber(int year, unsigned month, unsigned day) {
  using std::chrono::sys_days;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  const sys_days epoch{std::chrono::year{1899} / std::chrono::December / std::chrono::day{30}};
  return static_cast<std::int32_t>((date - epoch).count());
}

std::int32_t TodayDayNumber() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so January 2010 arrives as 110 and 0.
  return DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                   static_cast<unsigned>(local.tm_mday));
}

}  // namespace playdock::store
