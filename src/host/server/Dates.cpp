/*
 * Turns Unix seconds into UTC text, and a period's name into its first second.
 */
#include "host/server/Dates.h"

#include <ctime>

namespace zizuvu {

std::string IsoDate(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  // gmtime_r fills the caller's own struct, so threads share no buffer.
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::optional<std::int64_t> PeriodStart(std::string_view period, std::int64_t now) {
  constexpr std::int64_t kDay = 24 * 60 * 60;
  if (period == "all") return 0;
  if (period == "month") return now - 30 * kDay;
  if (period == "week") return now - 7 * kDay;
  // Counted back from `now`, not from midnight: 1,000,000 gives 913,600.
  if (period == "day") return now - kDay;
  return std::nullopt;
}

}  // namespace zizuvu
