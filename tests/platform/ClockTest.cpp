/*
 * Tests the virtual clock, which counts microseconds and moves when the program delays, calls a
 * service or reaches a pacing point. Nothing here measures real time, so the expected times can be
 * exact or tightly bounded. Keys are scripted with an arrival time and become visible once a wait
 * carries the clock past it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/TestMachine.h"
#include "platform/CostTable.h"

namespace zizuvu {
namespace {

TEST(Clock, DelayAdvancesTheClockByItsMilliseconds) {
  struct Case {
    int milliseconds;
    std::uint64_t atLeast;
  };
  for (const Case c :
       {Case{0, 0}, Case{-5, 0}, Case{1, 1000}, Case{75, 75'000}, Case{200, 200'000}}) {
    // A new machine for each case starts the clock at 0, so Now() is the time this Delay took. A
    // negative delay counts as 0, and the call may add at most kDelayCall.
    test::TextMachine m;
    m.console.Delay(c.milliseconds);
    EXPECT_GE(m.machine.clock.Now(), c.atLeast) << c.milliseconds;
    EXPECT_LE(m.machine.clock.Now(), c.atLeast + cost::kDelayCall) << c.milliseconds;
  }
}

TEST(Clock, DelayLetsKeysArriveWithoutReadingThem) {
  test::TextMachine m;
  m.host.Type(Key::Char('k'), 30'000);
  // The first wait ends near 20,000, before the key at 30,000; the second passes 40,000.
  // KeyPressed only looks, so the key is still counted afterwards.
  m.console.Delay(20);
  EXPECT_FALSE(m.console.KeyPressed());
  m.console.Delay(20);
  EXPECT_TRUE(m.console.KeyPressed());
  EXPECT_EQ(m.machine.keyboard.Count(), 1);
}

// Every service call costs a little virtual time, so the game's work takes
// time the way it did on the original machine.
TEST(Clock, EveryServiceCallSpendsTime) {
  // Arguments are kept small, since each call must also stay within the upper limit checked below.
  const std::vector<std::pair<const char*, std::function<void(Machine&)>>> calls = {
      {"SetGraphMode", [](Machine& m) { m.graph.SetGraphMode(1); }},
      {"SetColor", [](Machine& m) { m.graph.SetColor(3); }},
      {"SetFillStyle", [](Machine& m) { m.graph.SetFillStyle(1, 3); }},
      {"SetTextStyle", [](Machine& m) { m.graph.SetTextStyle(0, 0, 2); }},
      {"Line", [](Machine& m) { m.graph.Line(0, 0, 9, 0); }},
      {"FloodFill", [](Machine& m) { m.graph.FloodFill(5, 5, 15); }},
      {"GetPixel", [](Machine& m) { m.graph.GetPixel(5, 5); }},
      {"PutPixel", [](Machine& m) { m.graph.PutPixel(5, 5, 2); }},
      {"GetImage",
       [](Machine& m) {
         std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, 10, 10));
         m.graph.GetImage(0, 0, 10, 10, image);
       }},
      {"PutImage",
       [](Machine& m) {
         const std::vector<std::uint8_t> image(Graphics::ImageSize(0, 0, 10, 10));
         m.graph.PutImage(0, 0, image, XORPut);
       }},
      {"OutTextXY", [](Machine& m) { m.graph.OutTextXY(0, 0, "A"); }},
      {"Window", [](Machine& m) { m.console.Window(1, 1, 5, 5); }},
      {"ClrScr", [](Machine& m) { m.console.ClrScr(); }},
      {"TextColor", [](Machine& m) { m.console.TextColor(3); }},
      {"TextBackground", [](Machine& m) { m.console.TextBackground(3); }},
      {"Write", [](Machine& m) { m.console.Write("A"); }},
      {"KeyPressed", [](Machine& m) { m.console.KeyPressed(); }},
      {"Sound", [](Machine& m) { m.console.Sound(440); }},
      {"NoSound", [](Machine& m) { m.console.NoSound(); }},
      {"Delay", [](Machine& m) { m.console.Delay(0); }},
  };
  for (const auto& [name, call] : calls) {
    test::GraphicsMachine m;
    // Measured as a difference, so time spent in setting up the machine does not count.
    const std::uint64_t before = m.machine.clock.Now();
    call(m.machine);
    const std::uint64_t spent = m.machine.clock.Now() - before;
    EXPECT_GT(spent, 0u) << name;
    EXPECT_LE(spent, 20'000u) << name;
  }
}

// A pacing point holds the game to one period after the previous point of the
// same kind; work that took longer than a period is not made up afterwards.
TEST(Clock, PacePointHoldsEachKindToItsPeriod) {
  test::TextMachine m;
  const std::uint64_t frame = 1'000'000 / m.machine.pacing.framesPerSecond;
  const std::uint64_t cycle = m.machine.pacing.titleCycleMicroseconds;
  m.machine.PacePoint(Pace::Frame);
  const std::uint64_t first = m.machine.clock.Now();
  // The first point also waits: its period is counted from time 0.
  EXPECT_EQ(first, frame);

  // This work fits inside the period, so the next point waits only for the remainder and still
  // lands on two frames, not on two frames plus 1000.
  m.machine.clock.Spend(1000);
  m.machine.PacePoint(Pace::Frame);
  EXPECT_EQ(m.machine.clock.Now(), first + frame);

  m.machine.clock.Spend(3 * frame);  // a slow frame
  // The clock now stands at 2 + 3 = 5 frames, past the point due at 3, so the next call does not
  // wait. The one after it counts from here and ends at 6 frames; the missed points are not caught
  // up by shorter waits.
  const std::uint64_t late = m.machine.clock.Now();
  m.machine.PacePoint(Pace::Frame);
  EXPECT_EQ(m.machine.clock.Now(), late);
  m.machine.PacePoint(Pace::Frame);
  EXPECT_EQ(m.machine.clock.Now(), late + frame);

  m.machine.PacePoint(Pace::TitleCycle);  // the other kinds keep their own time
  // The title cycle's first point is due at one cycle from time 0, whatever the frames did. If the
  // clock is already past that, it stays put, hence the larger of the two.
  EXPECT_EQ(m.machine.clock.Now(), std::max(late + frame, cycle));
}

TEST(Clock, PacePointDeliversKeysThatHaveCome) {
  test::TextMachine m;
  m.host.Type(Key::Char('p'), 5'000);
  // The wait for the frame passes 5,000, and the point takes in the key without any console call.
  m.machine.PacePoint(Pace::Frame);
  EXPECT_TRUE(m.console.KeyPressed());
}

TEST(Clock, NoFrameRateMeansNoHoldingBack) {
  HeadlessHost host;
  Machine machine{host, Pacing{0}};
  machine.PacePoint(Pace::Frame);
  machine.PacePoint(Pace::Frame);
  // Exactly 0, so a pacing point costs no virtual time of its own either.
  EXPECT_EQ(machine.clock.Now(), 0u);
}

}  // namespace
}  // namespace zizuvu
