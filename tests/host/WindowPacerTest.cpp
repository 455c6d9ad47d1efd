#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/keys/Typematic.h"
#include "host/pacing/Pacer.h"

namespace zizuvu {
namespace {

// A wall clock the test moves by hand; sleeping moves it by the time asked
// plus whatever oversleep the case gives.
struct FakeWall {
  std::uint64_t now = 1'000'000;
  void Sleep(std::uint64_t us, std::uint64_t oversleep = 0) { now += us + oversleep; }
};

TEST(WindowPacer, SleepsUntilVirtualTimeIsDue) {
  FakeWall wall;
  Pacer pacer;
  pacer.Start(wall.now, 0);
  EXPECT_EQ(pacer.WaitFor(8'333, wall.now), 8'333u);
  wall.Sleep(3'000);
  EXPECT_EQ(pacer.WaitFor(8'333, wall.now), 5'333u);
  wall.Sleep(5'333);
  EXPECT_EQ(pacer.WaitFor(8'333, wall.now), 0u);
  EXPECT_EQ(pacer.VirtualAt(wall.now), 8'333u);
}

TEST(WindowPacer, OversleepIsMadeUpOnTheFollowingFrames) {
  FakeWall wall;
  Pacer pacer;
  pacer.Start(wall.now, 0);
  std::uint64_t v = 0;
  // Every sleep overshoots by 2 ms; 120 frames still take one second in all.
  for (int frame = 1; frame <= 120; ++frame) {
    v = frame * 1'000'000ull / 120;
    const std::uint64_t wait = pacer.WaitFor(v, wall.now);
    if (wait > 0) wall.Sleep(wait, 2'000);
  }
  EXPECT_NEAR(static_cast<double>(wall.now - 1'000'000), 1'000'000.0, 2'001.0);
}

TEST(WindowPacer, CatchesUpByAtMostAShortStepAfterAStall) {
  FakeWall wall;
  Pacer pacer;
  pacer.Start(wall.now, 0);
  wall.Sleep(2'000'000);  // the machine stalled for two seconds
  EXPECT_EQ(pacer.WaitFor(10'000, wall.now), 0u);
  // Only the short step is run through without sleeping; after it, pacing again.
  EXPECT_EQ(pacer.WaitFor(10'000 + Pacer::kCatchUpMicroseconds, wall.now), 0u);
  EXPECT_EQ(pacer.WaitFor(20'000 + Pacer::kCatchUpMicroseconds, wall.now), 10'000u);
}

TEST(WindowPacer, ClockStandsStillWhilePaused) {
  FakeWall wall;
  Pacer pacer;
  pacer.Start(wall.now, 500);
  wall.Sleep(1'000);
  pacer.Pause(wall.now);
  const std::uint64_t before = pacer.VirtualAt(wall.now);
  EXPECT_EQ(before, 1'500u);
  wall.Sleep(60'000'000);
  EXPECT_EQ(pacer.VirtualAt(wall.now), before);
  pacer.Resume(wall.now);
  EXPECT_EQ(pacer.VirtualAt(wall.now), before);
  EXPECT_EQ(pacer.WaitFor(before + 4'000, wall.now), 4'000u);
}

TEST(WindowPacer, APaceStretchesGameTimeOverMoreWallTime) {
  const struct {
    int pace;
    std::uint64_t virtual_us;
    std::uint64_t wall_us;  // when it is due, from the start
  } cases[] = {
      {100, 600'000, 600'000},
      {60, 600'000, 1'000'000},
      {50, 8'333, 16'666},
      {60, 8'333, 13'889},  // rounded up: the step is due only once it has come
      {75, 3, 4},
  };
  for (const auto& c : cases) {
    FakeWall wall;
    Pacer pacer(c.pace);
    pacer.Start(wall.now, 200);
    EXPECT_EQ(pacer.WaitFor(200 + c.virtual_us, wall.now), c.wall_us) << c.pace;
    wall.Sleep(c.wall_us);
    EXPECT_EQ(pacer.WaitFor(200 + c.virtual_us, wall.now), 0u) << c.pace;
    EXPECT_EQ(pacer.VirtualAt(wall.now), 200 + c.virtual_us) << c.pace;
  }
}

TEST(WindowPacer, APaceKeepsItsShareAcrossPausesAndStalls) {
  FakeWall wall;
  Pacer pacer(50);
  pacer.Start(wall.now, 0);
  wall.Sleep(100'000);
  EXPECT_EQ(pacer.VirtualAt(wall.now), 50'000u);
  pacer.Pause(wall.now);
  wall.Sleep(5'000'000);
  pacer.Resume(wall.now);
  EXPECT_EQ(pacer.VirtualAt(wall.now), 50'000u);
  EXPECT_EQ(pacer.WaitFor(60'000, wall.now), 20'000u);
  // A stall of a second forgets all but the short catch-up step of wall time.
  wall.Sleep(1'000'000);
  EXPECT_EQ(pacer.WaitFor(60'000, wall.now), 0u);
  EXPECT_EQ(pacer.VirtualAt(wall.now), 60'000u + Pacer::kCatchUpMicroseconds / 2);
}

TEST(WindowTypematic, RepeatsAfterHalfASecondThenAboutThirtyTimesASecond) {
  Typematic typematic;
  const Key right = Key::Extended(77);
  typematic.Hold(right, 79, 1'000'000);
  std::vector<std::uint64_t> times;
  for (std::uint64_t t = 1'000'000; t <= 2'500'000; t += 1'000) {
    while (const auto key = typematic.Due(t)) {
      EXPECT_EQ(*key, right);
      times.push_back(t);
    }
  }
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.front(), 1'500'000u);
  // One second after the first repeat: thirty more.
  EXPECT_EQ(times.size(), 31u);
  typematic.Release(12);  // another key's release changes nothing
  EXPECT_TRUE(typematic.NextTime().has_value());
  typematic.Release(79);
  EXPECT_FALSE(typematic.Due(10'000'000).has_value());
}

TEST(WindowTypematic, StallGivesOneRepeatNotABurst) {
  Typematic typematic;
  typematic.Hold(Key::Char('a'), 4, 0);
  int repeats = 0;
  while (typematic.Due(5'000'000))
    ++repeats;
  EXPECT_EQ(repeats, 1);
  typematic.Clear();  // focus lost
  EXPECT_FALSE(typematic.Due(6'000'000).has_value());
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
