#pragma once

#include <cstdint>

namespace zizuvu {

// The periods a board can hold, as calendar periods in UTC: a month from its
// first day, a week from Monday, a day from midnight. A game belongs to one
// period of each kind for good, so a board only ever gains games. The
// numbers are kept in the database.
enum class BoardPeriod { All = 0, Month = 1, Week = 2, Day = 3 };

// Which period of `period`'s kind holds the moment: months counted from year
// 0, weeks and days from the Unix epoch; 0 for All.
std::int64_t PeriodBucket(BoardPeriod period, std::int64_t unixSeconds);

// The first second of the period that holds the moment; 0 for All.
std::int64_t PeriodBegins(BoardPeriod period, std::int64_t unixSeconds);

}  // namespace zizuvu
