#include "host/hall/BoardRequest.h"

#include <gtest/gtest.h>

#include "host/service/QueryString.h"

namespace zizuvu {
namespace {

TEST(ParseQuery, DecodesNamesAndValues) {
  // Empty parts are skipped, a name without '=' gets an empty value, and broken escapes such as
  // "%zz" stay as written.
  const auto query = ParseQuery("a=1&b=x%20y+z&&c&a=2&d=%3c%27%3B--&e=%zz%4");
  EXPECT_EQ(query.at("a"), "1");  // the first wins
  EXPECT_EQ(query.at("b"), "x y z");
  EXPECT_EQ(query.at("c"), "");
  EXPECT_EQ(query.at("d"), "<';--");
  EXPECT_EQ(query.at("e"), "%zz%4");
  EXPECT_EQ(query.size(), 5u);
}

TEST(SplitTarget, SplitsAtTheFirstQuestionMark) {
  const Target target = SplitTarget("/api/v1/board?limit=5?x");
  EXPECT_EQ(target.path, "/api/v1/board");
  EXPECT_EQ(target.query, "limit=5?x");
  EXPECT_EQ(SplitTarget("/").query, "");
}

TEST(ReadBoardRequest, TakesDefaultsAndEveryValueInRange) {
  const auto plain = std::get<BoardRequest>(ReadBoardRequest({}));
  EXPECT_EQ(plain.Key(), "score/100/normal/all/20/0");
  const auto read = std::get<BoardRequest>(ReadBoardRequest(ParseQuery(
      "board=level-17&pace=50&speed=fast&period=week&limit=100&offset=100000&other=%27")));
  EXPECT_EQ(read.Key(), "level-17/50/fast/week/100/100000");
  EXPECT_EQ(TimedBoard(read.board), 17);
  EXPECT_EQ(read.pace, 50);
  EXPECT_EQ(read.speed, "fast");
  EXPECT_EQ(read.period, "week");
  EXPECT_EQ(read.limit, 100);
  EXPECT_EQ(read.offset, 100000);
}

TEST(ReadBoardRequest, RefusesEveryValueOutOfRangeOrNoNumber) {
  for (const char* query :
       {"limit=0", "limit=101", "limit=", "limit=-1", "limit=1%20", "offset=100001", "offset=-5",
        "pace=49", "pace=101", "pace=1;DROP%20TABLE%20runs", "period=year", "period=all%27--",
        "speed=slow", "speed=FAST", "speed=", "speed=fast%27", "limit=99999999999999999999"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(ReadBoardRequest(ParseQuery(query)))) << query;
  }
}

}  // namespace
}  // namespace zizuvu
