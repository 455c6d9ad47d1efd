#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "host/hall/Dates.h"
#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

// A moment as "Tue 2024-03-05 12:00:00", UTC.
std::string Shown(std::int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%a %Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::int64_t UnixOf(const std::string& shown) {
  std::tm parts{};
  strptime(shown.c_str() + 4, "%Y-%m-%d %H:%M:%S", &parts);
  return timegm(&parts);
}

// A board asked for at `now`: the oldest second whose runs are on it, the
// first of its calendar period in UTC.
struct PeriodEdge {
  const char* name;
  const char* period;
  const char* now;
  const char* oldest;
};

void PrintTo(const PeriodEdge& edge, std::ostream* out) {
  *out << edge.name;
}

class BoardPeriod : public ::testing::TestWithParam<PeriodEdge> {};

TEST_P(BoardPeriod, HoldsARunOfItsOldestSecondAndNoneOfTheSecondBefore) {
  const PeriodEdge& edge = GetParam();
  ASSERT_EQ(Shown(UnixOf(edge.now)), edge.now) << "the table's own dates";
  ASSERT_EQ(Shown(UnixOf(edge.oldest)), edge.oldest) << "the table's own dates";
  const std::int64_t now = UnixOf(edge.now);
  const std::int64_t oldest = UnixOf(edge.oldest);
  const auto period = PeriodNamed(edge.period);
  ASSERT_TRUE(period.has_value());
  EXPECT_EQ(Shown(PeriodBegins(*period, now)), edge.oldest);

  TestDatabase database(StoreKind::Sqlite);
  const std::unique_ptr<Store> store = OpenStore(database.Where());
  store->AddRun(MakeRun("just before", {MakeGame("before", 100)}, 100, oldest - 1));
  store->AddRun(MakeRun("oldest second", {MakeGame("oldest", 200)}, 100, oldest));
  store->AddRun(MakeRun("just now", {MakeGame("now", 300)}, 100, now));
  std::vector<int> scores;
  for (const BoardEntry& entry :
       store->ReadBoard({.pace = 100, .period = *PeriodNamed(edge.period), .at = now}).entries)
    scores.push_back(entry.score);
  EXPECT_EQ(scores, (std::vector<int>{300, 200}));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BoardPeriod,
    ::testing::Values(
        PeriodEdge{"DayAfterALeapDay", "day", "Fri 2024-03-01 00:00:30", "Fri 2024-03-01 00:00:00"},
        PeriodEdge{"DayAtItsLastSecond", "day", "Thu 2024-02-29 23:59:59",
                   "Thu 2024-02-29 00:00:00"},
        PeriodEdge{"DayOfANewYear", "day", "Wed 2025-01-01 00:00:00", "Wed 2025-01-01 00:00:00"},
        PeriodEdge{"WeekFromMonday", "week", "Tue 2024-03-05 12:00:00", "Mon 2024-03-04 00:00:00"},
        PeriodEdge{"WeekOnItsSunday", "week", "Sun 2024-03-10 23:59:59", "Mon 2024-03-04 00:00:00"},
        PeriodEdge{"WeekOverTheYearEnd", "week", "Fri 2025-01-03 08:15:00",
                   "Mon 2024-12-30 00:00:00"},
        PeriodEdge{"MonthOfALeapFebruary", "month", "Thu 2024-02-29 18:00:00",
                   "Thu 2024-02-01 00:00:00"},
        PeriodEdge{"MonthAtItsFirstSecond", "month", "Wed 2023-03-01 00:00:00",
                   "Wed 2023-03-01 00:00:00"},
        PeriodEdge{"MonthOfANewYear", "month", "Wed 2025-01-15 18:00:00",
                   "Wed 2025-01-01 00:00:00"}),
    [](const ::testing::TestParamInfo<PeriodEdge>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace zizuvu::test
