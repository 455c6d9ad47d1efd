#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/store/BoardPeriod.h"

namespace zizuvu {

// Unix seconds as "2026-12-16T22:40:00Z".
std::string IsoDate(std::int64_t unixSeconds);

// The board period a name asks for: "all", "month", "week" or "day"; none
// for another name.
std::optional<BoardPeriod> PeriodNamed(std::string_view name);

// The first second of the named period that holds `now`, in UTC: 0 for
// "all", the month's first day, the week's Monday, the day's midnight; none
// for another name.
std::optional<std::int64_t> PeriodStart(std::string_view period, std::int64_t now);

}  // namespace zizuvu
