#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// Unix seconds as "2026-12-16T22:40:00Z".
std::string IsoDate(std::int64_t unixSeconds);

// The start of a board's period ending `now`: "all" from the beginning (0),
// "month" the last 30 days, "week" 7, "day" 1; none for another name.
std::optional<std::int64_t> PeriodStart(std::string_view period, std::int64_t now);

}  // namespace zizuvu
