#include "host/hall/WriteHealth.h"

#include <gtest/gtest.h>

namespace zizuvu {
namespace {

TEST(WriteHealth, TriesTheScratchSpaceAtMostOnceASecondAndAgainAfterAFailedReplay) {
  bool writable = true;
  int tries = 0;
  WriteHealth health([&] {
    ++tries;
    return writable;
  });
  EXPECT_EQ(health.Problem(10), std::nullopt);
  writable = false;
  EXPECT_EQ(health.Problem(10.5), std::nullopt);  // the answer of half a second ago
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(health.Problem(11), "the replays' scratch space cannot be written");
  EXPECT_EQ(tries, 2);
  writable = true;
  health.ScratchFailed();  // a replay saw it fail: asked again at once
  EXPECT_EQ(health.Problem(11.1), std::nullopt);
  EXPECT_EQ(tries, 3);
}

TEST(WriteHealth, RemembersAStoreThatRefusedAWriteUntilOneSucceedsOrAMinutePasses) {
  WriteHealth health([] { return true; });
  health.StoreFailed(100);
  EXPECT_EQ(health.Problem(100), "the database refuses writes");
  EXPECT_EQ(health.Problem(159.9), "the database refuses writes");
  EXPECT_EQ(health.Problem(160), std::nullopt);
  health.StoreFailed(200);
  health.StoreWrote();
  EXPECT_EQ(health.Problem(201), std::nullopt);
}

}  // namespace
}  // namespace zizuvu
