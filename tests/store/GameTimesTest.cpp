#include "host/store/GameTimes.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

using Times = std::vector<std::pair<int, std::uint64_t>>;

Times Pairs(const std::vector<BoardTime>& times) {
  Times pairs;
  for (const BoardTime& time : times)
    pairs.emplace_back(time.board, time.us);
  return pairs;
}

// A game's times read back as they were kept, in their order.
TEST(GameTimes, ReadBackAsKept) {
  const std::vector<std::vector<BoardTime>> cases = {
      {},
      {{kFullClearBoard, 600'000'000}},
      {{1, 4'000'000}, {kLevelBoards, 0}, {kFullClearBoard, ~0ULL}},
  };
  for (const auto& times : cases)
    EXPECT_EQ(Pairs(ParseGameTimes(GameTimesText(times))), Pairs(times)) << GameTimesText(times);
  EXPECT_EQ(GameTimesText({{1, 4'000'000}, {0, 9}}), "1:4000000,0:9");
}

// A part that is no board's time is left out, the others kept.
TEST(GameTimes, LeavesOutWhatIsNoBoardsTime) {
  const struct {
    const char* text;
    Times times;
  } cases[] = {
      {"", {}},
      {"1:5", {{1, 5}}},
      {"18:5,1:5", {{1, 5}}},
      {"-1:5,2:7", {{2, 7}}},
      {"1:-5,1:x,1:,:5,1,,3:4", {{3, 4}}},
      {"1:99999999999999999999999,2:1", {{2, 1}}},
      {"1:5 ,2: 6,3:7", {{3, 7}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pairs(ParseGameTimes(c.text)), c.times) << c.text;
}

}  // namespace
}  // namespace zizuvu
