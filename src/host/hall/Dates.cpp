#include "host/hall/Dates.h"

#include <ctime>

namespace zizuvu {

std::string IsoDate(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

std::string TimeHtml(std::int64_t unixSeconds, bool dateOnly) {
  const std::string iso = IsoDate(unixSeconds);
  return "<time class=\"date\" datetime=\"" + iso + "\">" + (dateOnly ? iso.substr(0, 10) : iso) +
         "</time>";
}

std::optional<BoardPeriod> PeriodNamed(std::string_view name) {
  if (name == "all") return BoardPeriod::All;
  if (name == "month") return BoardPeriod::Month;
  if (name == "week") return BoardPeriod::Week;
  if (name == "day") return BoardPeriod::Day;
  return std::nullopt;
}

}  // namespace zizuvu
