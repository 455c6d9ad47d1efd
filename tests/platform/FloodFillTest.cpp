#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../support/TestMachine.h"
#include "platform/CostTable.h"

namespace zizuvu {
namespace {

int CountColour(const test::GraphicsMachine& m, int colour) {
  int count = 0;
  for (const std::uint8_t pixel : m.graph.Pixels())
    count += pixel == colour;
  return count;
}

// A box of 49 x 39 pixels inside a one-pixel outline in `border`.
void DrawBox(test::GraphicsMachine& m, int border) {
  m.graph.SetColor(border);
  m.graph.Rectangle(1, 300, 51, 340);
}

struct FillCase {
  const char* name;
  int border;
  int fill;
  int oldColour;  // what lies inside the box before the fill
};

class FloodFillBox : public ::testing::TestWithParam<FillCase> {};

// The fill paints exactly the inside of the box, whatever colour it had, and
// stops at the border even when it paints in the border's or the old colour.
TEST_P(FloodFillBox, PaintsTheInsideUpToTheBorder) {
  const FillCase c = GetParam();
  test::GraphicsMachine m;
  m.graph.SetColor(c.oldColour);
  for (int y = 301; y <= 339; ++y)
    m.graph.Line(2, y, 50, y);
  m.graph.SetColor(9);
  m.graph.Line(20, 310, 30, 330);  // a stroke of another colour inside
  DrawBox(m, c.border);

  m.graph.SetFillStyle(1, c.fill);
  m.graph.FloodFill(5, 306, c.border);

  for (int y = 301; y <= 339; ++y) {
    for (int x = 2; x <= 50; ++x)
      ASSERT_EQ(m.At(x, y), c.fill) << x << ", " << y;
  }
  for (int x = 1; x <= 51; ++x)
    EXPECT_EQ(m.At(x, 300), c.border);
  EXPECT_EQ(m.At(0, 320), 0);
  EXPECT_EQ(m.At(52, 320), 0);
  EXPECT_EQ(m.At(20, 341), 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, FloodFillBox,
                         ::testing::Values(FillCase{"OverBlack", 15, 4, 0},
                                           FillCase{"OverAnotherColour", 15, 4, 2},
                                           FillCase{"InTheOldColour", 15, 2, 2},
                                           FillCase{"InTheBorderColour", 12, 12, 0},
                                           FillCase{"InTheBorderColourOverWhite", 14, 14, 15}),
                         [](const ::testing::TestParamInfo<FillCase>& p) {
                           return std::string(p.param.name);
                         });

// The ball's diamond: four 45-degree lines hold the fill although their pixels
// touch only at corners.
TEST(FloodFill, AFortyFiveDegreeBorderStopsIt) {
  test::GraphicsMachine m;
  m.graph.SetColor(14);
  m.graph.Line(10, 10, 15, 5);
  m.graph.Line(15, 5, 20, 10);
  m.graph.Line(20, 10, 15, 15);
  m.graph.Line(15, 15, 10, 10);
  m.graph.SetFillStyle(1, 14);
  m.graph.FloodFill(15, 10, 14);

  for (int y = 5; y <= 15; ++y) {
    const int half = 5 - std::abs(y - 10);
    for (int x = 9; x <= 21; ++x) {
      const bool inside = std::abs(x - 15) <= half;
      EXPECT_EQ(m.At(x, y), inside ? 14 : 0) << x << ", " << y;
    }
  }
}

TEST(FloodFill, OtherBorderColoursDoNotStopIt) {
  test::GraphicsMachine m;
  m.graph.SetColor(12);
  m.graph.Rectangle(100, 100, 120, 120);  // not the border colour
  m.graph.SetColor(15);
  m.graph.Rectangle(90, 90, 130, 130);
  m.graph.SetFillStyle(1, 3);
  m.graph.FloodFill(110, 110, 15);
  EXPECT_EQ(m.At(100, 100), 3);
  EXPECT_EQ(m.At(95, 95), 3);
  EXPECT_EQ(m.At(130, 130), 15);
  EXPECT_EQ(m.At(131, 131), 0);
}

TEST(FloodFill, ASeedOnTheBorderOrOffTheScreenPaintsNothing) {
  test::GraphicsMachine m;
  DrawBox(m, 15);
  m.graph.SetFillStyle(1, 4);
  m.graph.FloodFill(1, 300, 15);
  m.graph.FloodFill(-1, 5, 15);
  m.graph.FloodFill(640, 5, 15);
  m.graph.FloodFill(5, 350, 15);
  EXPECT_EQ(CountColour(m, 4), 0);
}

// A serpentine of walls one pixel apart over the whole screen: a recursive
// fill would need a call per pixel; this one is iterative and reaches them all.
TEST(FloodFill, FillsAWholeScreenMaze) {
  test::GraphicsMachine m;
  for (int x = 1; x < Graphics::kWidth; x += 2) {
    if (x % 4 == 1) {
      m.graph.Line(x, 1, x, Graphics::kHeight - 1);
    } else {
      m.graph.Line(x, 0, x, Graphics::kHeight - 2);
    }
  }
  const int walls = CountColour(m, 15);
  m.graph.SetFillStyle(1, 6);
  m.graph.FloodFill(0, 0, 15);
  EXPECT_EQ(CountColour(m, 6), Graphics::kWidth * Graphics::kHeight - walls);
  EXPECT_EQ(CountColour(m, 15), walls);
}

// Random walls among random colours, one fill from a random seed: it paints
// exactly the pixels a plain breadth-first search reaches through pixels that
// are not the border, four neighbours at a time, and charges the virtual clock
// for exactly those.
TEST(FloodFill, PaintsExactlyWhatASearchOfTheRegionReaches) {
  constexpr int kWidth = Graphics::kWidth;
  constexpr int kHeight = Graphics::kHeight;
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    test::GraphicsMachine m;
    const unsigned wallPercent = 20 + round % 5 * 10;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        m.graph.PutPixel(x, y, random() % 100 < wallPercent ? 15 : random() % 15);
    }
    const int seedX = static_cast<int>(random() % kWidth);
    const int seedY = static_cast<int>(random() % kHeight);
    const int fill = round % 15;

    std::vector<std::uint8_t> expected(m.graph.Pixels().begin(), m.graph.Pixels().end());
    std::vector<bool> reached(expected.size());
    std::vector<int> queue;
    long count = 0;
    if (expected[seedY * kWidth + seedX] != 15) {
      queue.push_back(seedY * kWidth + seedX);
      reached[queue.back()] = true;
    }
    while (!queue.empty()) {
      const int i = queue.back();
      queue.pop_back();
      expected[i] = static_cast<std::uint8_t>(fill);
      ++count;
      const int x = i % kWidth;
      const int y = i / kWidth;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || nx >= kWidth || ny < 0 || ny >= kHeight) continue;
        const int n = ny * kWidth + nx;
        if (reached[n] || m.graph.Pixels()[n] == 15) continue;
        reached[n] = true;
        queue.push_back(n);
      }
    }

    m.graph.SetFillStyle(1, fill);
    const std::uint64_t before = m.machine.clock.Now();
    m.graph.FloodFill(seedX, seedY, 15);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), m.graph.Pixels().begin()));
    EXPECT_EQ(m.machine.clock.Now() - before,
              cost::kFloodFillStart + static_cast<std::uint64_t>(count / 16));
  }
}

// Tens of thousands of fills, as the title screen's colour cycles make in a
// long session, leave every later fill as exact as the first.
TEST(FloodFill, StaysExactAfterManyFills) {
  test::GraphicsMachine m;
  DrawBox(m, 15);
  m.graph.Rectangle(200, 200, 204, 204);
  m.graph.SetFillStyle(1, 4);
  m.graph.FloodFill(5, 306, 15);
  for (int i = 0; i < 65534; ++i) {
    m.graph.SetFillStyle(1, i % 15);
    m.graph.FloodFill(202, 202, 15);
  }
  m.graph.SetFillStyle(1, 9);
  m.graph.FloodFill(5, 306, 15);
  EXPECT_EQ(m.At(2, 301), 9);
  EXPECT_EQ(m.At(50, 339), 9);
  EXPECT_EQ(m.At(202, 202), 65533 % 15);
  EXPECT_EQ(m.At(52, 339), 0);
}

}  // namespace
}  // namespace zizuvu
