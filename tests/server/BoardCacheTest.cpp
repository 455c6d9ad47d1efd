#include "host/hall/BoardCache.h"

#include <gtest/gtest.h>

#include "server/FakeStore.h"

namespace zizuvu {
namespace {

class CachedBoards : public testing::Test {
 protected:
  // The running number in the made text shows whether a call made a board or reused one: "a#1"
  // again means reused.
  std::string Get(const std::string& key, double now, bool moves = false) {
    return *cache_.Get(key, moves, now, [&] { return key + "#" + std::to_string(++made_); });
  }

  FakeStore store_;
  // At least 0.05 s pass between two looks at the generation, and a moving board is kept for 60 s.
  BoardCache cache_{store_, 0.05, 60};
  int made_ = 0;
};

TEST_F(CachedBoards, MakesEachBoardOnceWhileTheStoreStaysTheSame) {
  EXPECT_EQ(Get("a", 0), "a#1");
  EXPECT_EQ(Get("b", 0.01), "b#2");
  EXPECT_EQ(Get("a", 10), "a#1");
  EXPECT_EQ(Get("b", 1000), "b#2");
}

TEST_F(CachedBoards, MakesBoardsAgainOnceTheStoreHasChanged) {
  EXPECT_EQ(Get("a", 0), "a#1");
  store_.generation = 2;
  // Within the moment between two looks at the store the old board stands...
  EXPECT_EQ(Get("a", 0.01), "a#1");
  // ...and after it, it is made again.
  EXPECT_EQ(Get("a", 0.1), "a#2");
  EXPECT_EQ(Get("a", 0.2), "a#2");
}

TEST_F(CachedBoards, AsksTheStoreAtMostOnceAMoment) {
  for (int i = 0; i < 100; ++i)
    Get("a", i * 0.001);
  EXPECT_EQ(store_.generationReads, 2);  // at 0 and at 0.05
}

TEST_F(CachedBoards, LooksAtTheStoreAtOnceAfterThisServerChangedIt) {
  EXPECT_EQ(Get("a", 0), "a#1");
  store_.generation = 2;
  cache_.StoreChanged();
  EXPECT_EQ(Get("a", 0.001), "a#2");
}

TEST_F(CachedBoards, MakesABoardOfAMovingPeriodAgainAfterAWhile) {
  EXPECT_EQ(Get("day", 0, true), "day#1");
  EXPECT_EQ(Get("day", 59, true), "day#1");
  EXPECT_EQ(Get("day", 61, true), "day#2");
}

TEST_F(CachedBoards, FindsWhatWasMadeWithoutAskingTheStore) {
  EXPECT_EQ(Get("a", 0), "a#1");
  EXPECT_EQ(Get("day", 0, true), "day#2");
  const int asked = store_.generationReads;
  store_.Fail(std::make_exception_ptr(StoreUnavailable("stalled")));
  const struct {
    std::string key;
    double now;
    const char* found;  // none: not found
  } cases[] = {
      {"a", 1000, "a#1"},
      {"day", 59, "day#2"},
      {"day", 61, nullptr},
      {"b", 1, nullptr},
  };
  for (const auto& c : cases) {
    const auto text = cache_.Find(c.key, c.now);
    if (c.found)
      EXPECT_EQ(text ? *text : "none", c.found) << c.key << " at " << c.now;
    else
      EXPECT_EQ(text, nullptr) << c.key << " at " << c.now;
  }
  EXPECT_EQ(store_.generationReads, asked);
}

TEST_F(CachedBoards, IsDueForTheGenerationOnceAMomentAndDropsBoardsWhenItChanged) {
  EXPECT_TRUE(cache_.Due(0));
  cache_.Refresh(0);
  EXPECT_FALSE(cache_.Due(0.01));
  EXPECT_TRUE(cache_.Due(0.05));
  EXPECT_EQ(Get("a", 0.01), "a#1");
  cache_.Refresh(0.06);
  EXPECT_NE(cache_.Find("a", 0.06), nullptr);
  store_.generation = 2;
  cache_.Refresh(0.2);
  EXPECT_EQ(cache_.Find("a", 0.2), nullptr);
  EXPECT_FALSE(cache_.Due(0.21));
}

TEST_F(CachedBoards, HandsOutButDoesNotKeepABoardMadeWhileTheStoreChanged) {
  EXPECT_EQ(*cache_.Get("a", false, 0,
                        [&] {
                          cache_.StoreChanged();
                          return std::string("made across a change");
                        }),
            "made across a change");
  EXPECT_EQ(cache_.Find("a", 0), nullptr);
  EXPECT_EQ(Get("a", 0), "a#1");
}

TEST_F(CachedBoards, PassesOnWhatTheStoreThrows) {
  store_.down = true;
  EXPECT_THROW(Get("a", 0), StoreUnavailable);
}

}  // namespace
}  // namespace zizuvu
