/*
 * Draws lines and rectangles on a fresh test machine and compares the pixels that light up with
 * what geometry predicts. Drawn turns the screen into a set of coordinates, so comparing two sets
 * catches stray pixels as well as missing ones, and separate At reads check the colour. The
 * parameterised line test works out its expectations from the end points alone, while the other
 * tests spell out exact pixels, including shapes that run off the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../support/TestMachine.h"

namespace zizuvu {
namespace {

using Points = std::set<std::pair<int, int>>;

// Colour 0 counts as background, so a shape drawn in colour 0 would not show up here. The set
// forgets drawing order and keeps a pixel drawn twice only once.
Points Drawn(const test::GraphicsMachine& m) {
  Points points;
  for (int y = 0; y < Graphics::kHeight; ++y) {
    for (int x = 0; x < Graphics::kWidth; ++x) {
      if (m.At(x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  friend std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")";
  }
};

class LineDrawing : public ::testing::TestWithParam<LineCase> {};

// Both end points, one pixel per step along the longer axis, each within half a
// pixel of the ideal line, and the same pixels whichever end the line starts from.
TEST_P(LineDrawing, DrawsTheNearestPixelsBetweenBothEndPoints) {
  const LineCase c = GetParam();
  test::GraphicsMachine forward;
  forward.graph.Line(c.x1, c.y1, c.x2, c.y2);
  const Points points = Drawn(forward);

  const int dx = c.x2 - c.x1;
  const int dy = c.y2 - c.y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // Shallow has dx = -80 and dy = 30, so 80 steps and 81 pixels.
  ASSERT_EQ(points.size(), static_cast<std::size_t>(steps + 1));
  EXPECT_TRUE(points.count({c.x1, c.y1}));
  EXPECT_TRUE(points.count({c.x2, c.y2}));
  for (const auto& [x, y] : points) {
    // With both differences zero the ideal would be 0.0 / 0, a NaN that fails every comparison.
    if (steps == 0) break;
    if (std::abs(dx) >= std::abs(dy)) {
      // On the line (0, 0)-(4, 2) the ideal at x = 1 is exactly 0.5, so both y = 0 and y = 1 pass.
      // The limit has to include 0.5 for such ties.
      const double ideal = c.y1 + static_cast<double>(dy) * (x - c.x1) / dx;
      EXPECT_LE(std::abs(y - ideal), 0.5) << "pixel (" << x << ", " << y << ")";
    } else {
      const double ideal = c.x1 + static_cast<double>(dx) * (y - c.y1) / dy;
      EXPECT_LE(std::abs(x - ideal), 0.5) << "pixel (" << x << ", " << y << ")";
    }
  }

  test::GraphicsMachine backward;
  backward.graph.Line(c.x2, c.y2, c.x1, c.y1);
  // Ties are settled here: rounding that depended on the direction of travel would pass the
  // distance check but give a different set.
  EXPECT_EQ(Drawn(backward), points);
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, LineDrawing,
    ::testing::Values(LineCase{"SinglePixel", 5, 5, 5, 5}, LineCase{"Horizontal", 3, 5, 40, 5},
                      LineCase{"VerticalUpwards", 7, 30, 7, 2},
                      LineCase{"FortyFiveDegreesUp", 10, 10, 15, 5},
                      LineCase{"FortyFiveDegreesLeftwards", 20, 10, 15, 15},
                      LineCase{"OneInTwoWithTies", 0, 0, 4, 2}, LineCase{"OneInThree", 0, 0, 6, 2},
                      LineCase{"Shallow", 100, 50, 20, 80}, LineCase{"Steep", 300, 10, 290, 200},
                      LineCase{"CornerToCorner", 0, 349, 639, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });  // corner to corner

TEST(Line, FortyFiveDegreesIsAStaircaseOfSinglePixels) {
  test::GraphicsMachine m;
  m.graph.SetColor(14);
  m.graph.Line(10, 10, 15, 5);
  const Points expected = {{10, 10}, {11, 9}, {12, 8}, {13, 7}, {14, 6}, {15, 5}};
  EXPECT_EQ(Drawn(m), expected);
  EXPECT_EQ(m.At(12, 8), 14);
}

TEST(Line, OnlyTheOnScreenPartIsDrawn) {
  test::GraphicsMachine m;
  m.graph.Line(-10, -10, 700, 700);
  // The line follows y = x, so it enters at (0, 0) and leaves below (349, 349), long before the
  // right edge matters.
  Points expected;
  for (int i = 0; i < Graphics::kHeight; ++i)
    expected.insert({i, i});
  EXPECT_EQ(Drawn(m), expected);
}

TEST(Rectangle, DrawsItsFourEdgesCornersIncluded) {
  for (const LineCase c :
       {LineCase{"Forwards", 10, 20, 30, 25}, LineCase{"Backwards", 30, 25, 10, 20}}) {
    test::GraphicsMachine m;
    m.graph.SetColor(12);
    m.graph.Rectangle(c.x1, c.y1, c.x2, c.y2);
    Points expected;
    // The corners are inserted by both loops, and the set keeps one of each.
    for (int x = 10; x <= 30; ++x)
      expected.insert({{x, 20}, {x, 25}});
    for (int y = 20; y <= 25; ++y)
      expected.insert({{10, y}, {30, y}});
    EXPECT_EQ(Drawn(m), expected);
    EXPECT_EQ(m.At(10, 20), 12);
    EXPECT_EQ(m.At(30, 25), 12);
  }
}

TEST(Rectangle, CrossingTheScreenEdgesDrawsTheVisibleEdges) {
  test::GraphicsMachine m;
  // Only the left edge down to y = 349 and the top edge across to x = 639 are on the screen. No
  // colour was set, so they appear in the default 15.
  m.graph.Rectangle(600, 300, 700, 400);
  EXPECT_EQ(m.At(600, 349), 15);
  EXPECT_EQ(m.At(639, 300), 15);
  EXPECT_EQ(m.At(601, 301), 0);
}

}  // namespace
}  // namespace zizuvu
