#include "host/store/BoardPeriod.h"

#include <ctime>

namespace zizuvu {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
// 1970-01-01 was a Thursday: three days after a Monday.
constexpr std::int64_t kEpochAfterMonday = 3;

std::int64_t FloorDivide(std::int64_t value, std::int64_t by) {
  return value / by - (value % by < 0 ? 1 : 0);
}

std::tm UtcParts(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  return parts;
}

}  // namespace

std::int64_t PeriodBucket(BoardPeriod period, std::int64_t unixSeconds) {
  const std::int64_t day = FloorDivide(unixSeconds, kDay);
  switch (period) {
    case BoardPeriod::All:
      return 0;
    case BoardPeriod::Month: {
      const std::tm parts = UtcParts(unixSeconds);
      return (std::int64_t{parts.tm_year} + 1900) * 12 + parts.tm_mon;
    }
    case BoardPeriod::Week:
      return FloorDivide(day + kEpochAfterMonday, 7);
    case BoardPeriod::Day:
      return day;
  }
  return 0;
}

std::int64_t PeriodBegins(BoardPeriod period, std::int64_t unixSeconds) {
  const std::int64_t bucket = PeriodBucket(period, unixSeconds);
  switch (period) {
    case BoardPeriod::All:
      return 0;
    case BoardPeriod::Month: {
      std::tm first{};
      first.tm_year = static_cast<int>(FloorDivide(bucket, 12) - 1900);
      first.tm_mon = static_cast<int>(bucket - FloorDivide(bucket, 12) * 12);
      first.tm_mday = 1;
      return timegm(&first);
    }
    case BoardPeriod::Week:
      return (bucket * 7 - kEpochAfterMonday) * kDay;
    case BoardPeriod::Day:
      return bucket * kDay;
  }
  return 0;
}

}  // namespace zizuvu
