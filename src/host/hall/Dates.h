#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/store/BoardPeriod.h"

namespace zizuvu {

// Unix seconds as "2026-12-16T22:40:00Z".
std::string IsoDate(std::int64_t unixSeconds);

// Unix seconds as an HTML <time> element that never breaks across lines:
// the whole "2026-12-16T22:40:00Z" shown, or with `dateOnly` "2026-12-16".
std::string TimeHtml(std::int64_t unixSeconds, bool dateOnly);

// The board period a name asks for: "all", "month", "week" or "day"; none
// for another name.
std::optional<BoardPeriod> PeriodNamed(std::string_view name);

}  // namespace zizuvu
