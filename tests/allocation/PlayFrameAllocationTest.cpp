// A play frame allocates nothing. This file is a test program of its own:
// it replaces the global operator new to count what is allocated while a
// frame runs, which would disturb no other test here.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "play/Play.h"
#include "play/PlayFrame.h"
#include "support/LevelGame.h"

namespace {
bool counting = false;
long allocations = 0;

void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// The replaced deletes free what the replaced news took from malloc; the
// compiler cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace zizuvu {
namespace {

// How many allocations `action` makes.
template <typename Action>
long AllocationsDuring(Action&& action) {
  allocations = 0;
  counting = true;
  action();
  counting = false;
  return allocations;
}

// A level drawn with the game's own sprites.
struct LevelRun : LevelGame<> {
  LevelRun(std::int16_t level, bool demo) : LevelGame(demo) { StartLevel(level); }

  // Plays the level as PlayLevel does, counting only inside the frames.
  long FrameAllocations() {
    long total = 0;
    while (s.Ships > 0) {
      ServeBall(game);
      FrameEnd end = FrameEnd::Next;
      while (end == FrameEnd::Next) {
        total += AllocationsDuring([&] { end = PlayFrame(game); });
        ++frames;
      }
      if (end != FrameEnd::Lost) break;
      LoseBall(game);
    }
    return total;
  }

  long frames = 0;
};

TEST(PlayFrameAllocation, TheCountSeesAnAllocation) {
  EXPECT_EQ(AllocationsDuring([] { ::operator delete(::operator new(16)); }), 1);
}

TEST(PlayFrameAllocation, NoDemoFrameAllocatesOnAnyLevel) {
  for (std::int16_t level = 1; level <= 17; ++level) {
    LevelRun run(level, true);
    EXPECT_EQ(run.FrameAllocations(), 0) << "level " << level;
    EXPECT_EQ(run.s.Level, level + 1) << "the demo did not clear level " << level;
  }
}

// Keys arrive during the frames: paddle steps both ways and two pauses, each
// ended by the invincibility toggle (on, then off again); then the balls are lost.
TEST(PlayFrameAllocation, NoGameFrameAllocatesWithKeysPausesAndLostBalls) {
  LevelRun run(1, false);
  // Twelve keys: fewer than the keyboard buffer holds, should they all come at once.
  const std::uint64_t start = run.machine.clock.Now();
  const std::uint64_t ms = 1000;
  for (int i = 0; i < 4; ++i) {
    run.host.Type(Key::Extended(77), start + (200 + 40 * i) * ms);
    run.host.Type(Key::Extended(75), start + (600 + 40 * i) * ms);
  }
  for (const std::uint64_t pause_ms : {1000, 2000}) {
    run.host.Type(Key::Char(27), start + pause_ms * ms);
    run.host.Type(Key::Char(20), start + (pause_ms + 500) * ms);
  }
  EXPECT_EQ(run.FrameAllocations(), 0);
  EXPECT_EQ(run.s.Ships, 0);
  EXPECT_EQ(run.host.Count(Moment::Pause), 2);
  EXPECT_GT(run.frames, 300);
}

}  // namespace
}  // namespace zizuvu
