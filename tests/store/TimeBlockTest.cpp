#include "host/store/TimeBoards.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

// A later time never falls in an earlier block, and the blocks stay few
// however long the times grow.
TEST(TimeBlock, GrowsWithTheTimeInFewBlocks) {
  std::int64_t last = TimeBlock(0);
  for (std::uint64_t us = 1; us < 1ULL << 40; us += 1 + us / 97) {
    const std::int64_t block = TimeBlock(us);
    ASSERT_GE(block, last) << us;
    last = block;
  }
  EXPECT_LT(TimeBlock(~0ULL), 64 * 16 + 16);
  // From a second to an hour, some hundreds of blocks.
  EXPECT_LT(TimeBlock(3'600'000'000) - TimeBlock(1'000'000), 200);
  EXPECT_GT(TimeBlock(1'100'000), TimeBlock(1'000'000));
}

}  // namespace
}  // namespace zizuvu
