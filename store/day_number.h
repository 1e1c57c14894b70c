#pragma once

#include <cstdint>

namespace playdock::store {

// Whole days from 30 December 1899, the history's unit of time (1 January 2010 is day 40179).
std::int32_t DayNumber(int year, unsigned month, unsigned day);

// The day number of the current local date.
std::int32_t TodayDayNumber();

}  // namespace playdock::store
