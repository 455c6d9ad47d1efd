/*
 * Draws levels through the fixture and compares the screen, rectangle by rectangle, with colours
 * computed from coordinates. A rule for a region is a function of x and y, and the comparison
 * returns the first wrong pixel as text, so an empty string means a match. The rules cover walls,
 * heading, bricks and the black areas; a few single pixels tell the obstacle layouts apart. The
 * last test compares speaker logs instead of pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "PlayfieldFixture.h"
#include "sound/Jingle.h"

namespace zizuvu::test {
namespace {

using Expected = std::function<int(int x, int y)>;

// The first pixel of the rectangle whose colour differs from `want`.
std::string Mismatch(const PlayfieldGame& fixture, int x1, int y1, int x2, int y2,
                     const Expected& want) {
  // Both corners are inclusive, and the scan goes row by row, so the pixel reported is the topmost
  // one, and the leftmost in that row.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (fixture.At(x, y) != want(x, y)) {
        return std::to_string(x) + "," + std::to_string(y) + "=" +
               std::to_string(fixture.At(x, y)) + " (want " + std::to_string(want(x, y)) + ")";
      }
    }
  }
  return {};
}

// Four rows of nine bricks, each 41 x 11 pixels: left edges run from 35 to 435 in steps of 50, top
// edges from 50 to 125 in steps of 25. The last brick row therefore ends at y = 135.
bool InBrick(int x, int y) {
  for (int r = 2; r <= 5; ++r) {
    for (int c = 1; c <= 9; ++c) {
      const int left = 50 * c - 15, top = 25 * r;
      if (x >= left && x <= left + 40 && y >= top && y <= top + 10) return true;
    }
  }
  return false;
}

bool Within(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

const std::string_view kHeading = "Z I Z U V U";

TEST(DrawLevel, WallsHeadingAndBricksOnEveryLevel) {
  PlayfieldGame fixture;
  // One fixture draws all the levels in turn, so anything left over from the level before shows up
  // as a mismatch in the areas that must be black.
  for (int level = 0; level <= 18; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    fixture.Level(level);
    // Levels divisible by 4 paint the top bar's light blue over column 10 of the left wall.
    const bool notched = level == 4 || level == 8 || level == 16;
    const auto walls = [&](int x, int y) {
      if (notched && x == 10 && Within(y, 151, 157)) return 9;
      return y <= 319 ? 15 : 0;
    };
    EXPECT_EQ(Mismatch(fixture, 0, 0, 10, 349, walls), "");
    EXPECT_EQ(Mismatch(fixture, 500, 0, 510, 349, walls), "");
    // The heading's 11 characters of 8 pixels make 88 columns, 215 to 302. Inside that box only
    // the font's ink is light blue; the rest stays wall white.
    const auto topWall = [](int x, int y) {
      const bool heading = Within(x, 215, 302) && Within(y, 2, 9);
      return heading && TextInk(kHeading, 1, x - 215, y - 2) ? 9 : 15;
    };
    EXPECT_EQ(Mismatch(fixture, 0, 0, 510, 10, topWall), "");
    EXPECT_EQ(Mismatch(fixture, 511, 0, 639, 349, [](int, int) { return 0; }), "");
    // The bricks, and above the obstacles nothing else; below them nothing at all.
    EXPECT_EQ(
        Mismatch(fixture, 11, 11, 499, 150, [](int x, int y) { return InBrick(x, y) ? 12 : 0; }),
        "");
    EXPECT_EQ(Mismatch(fixture, 11, 240, 499, 349, [](int, int) { return 0; }), "");
    // Counting over the whole screen also covers rows 151 to 239, which the rectangles above leave
    // out: no light red may appear there besides the 36 bricks.
    EXPECT_EQ(std::count(fixture.graph.Pixels().begin(), fixture.graph.Pixels().end(), 12),
              36 * 41 * 11);
  }
}

TEST(DrawLevel, HeadingIsLightBlueInsideTheTopWall) {
  PlayfieldGame fixture;
  fixture.Level(1);
  int blue = 0;
  for (int y = 0; y <= 10; ++y) {
    for (int x = 0; x <= 510; ++x) {
      if (fixture.At(x, y) != 9) continue;
      ++blue;
      EXPECT_TRUE(Within(x, 215, 302) && Within(y, 2, 9)) << x << "," << y;
    }
  }
  // Without a lower bound, a top wall with no heading at all would pass the loop above.
  EXPECT_GT(blue, 50);
}

TEST(DrawLevel, LevelsWithoutObstaclesAreEmptyBelowTheBricks) {
  PlayfieldGame fixture;
  // The list also holds numbers outside the 1 to 17 of the golden pictures: 0, 18, -3 and 100 must
  // draw no obstacles either.
  for (int level : {0, 1, 5, 11, 15, 17, 18, -3, 100}) {
    SCOPED_TRACE("level " + std::to_string(level));
    fixture.Level(level);
    EXPECT_EQ(Mismatch(fixture, 11, 136, 499, 349, [](int, int) { return 0; }), "");
  }
}

// The obstacles' pixels are pinned by the golden pictures; these are the
// rules that tell the levels apart.
TEST(DrawLevel, LevelsEightAndSixteenHaveThePostAndGapAndLevelFourHasNot) {
  PlayfieldGame fixture;
  struct Case {
    int level;
    bool post;
  };
  for (const Case c : {Case{2, false}, {4, false}, {6, false}, {8, true}, {16, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    fixture.Level(c.level);
    EXPECT_EQ(fixture.At(204, 170), c.post ? 15 : 0);  // post between top and middle bars
    EXPECT_EQ(fixture.At(230, 194), c.post ? 0 : 15);  // gap in the middle bar
    EXPECT_EQ(fixture.At(100, 232), c.post ? 9 : 15);  // left part of the bottom bar
    EXPECT_EQ(fixture.At(150, 154), c.level % 4 == 0 && !c.post ? 9 : 15);
  }
}

TEST(DrawLevel, LevelSixteenIsLevelEight) {
  PlayfieldGame fixture;
  fixture.Level(8);
  // Screen returns a copy, so this picture survives when level 16 is drawn over the same pixels.
  const auto eight = fixture.Screen();
  fixture.Level(16);
  EXPECT_EQ(fixture.Screen(), eight);
}

TEST(DrawLevel, PlaysTheJingleUnlessInTheDemo) {
  PlayfieldGame demo;
  demo.Level(3, true);
  EXPECT_TRUE(demo.host.SpeakerLog().empty());

  // Each fixture has its own host, so one log holds the level's sound and the other the jingle
  // alone. Only the divisors are compared, which leaves the times of the changes free to differ.
  PlayfieldGame played;
  played.Level(3, false);
  PlayfieldGame alone;
  Jingle(alone.game);
  const auto divisors = [](const PlayfieldGame& fixture) {
    std::vector<std::uint32_t> result;
    for (const auto& change : fixture.host.SpeakerLog())
      result.push_back(change.divisor);
    return result;
  };
  // Two empty logs would compare equal, so the reference must hold something first.
  ASSERT_FALSE(divisors(alone).empty());
  EXPECT_EQ(divisors(played), divisors(alone));
  EXPECT_NE(played.host.SpeakerLog().back().divisor, 0u);  // the last note still sounds
}

}  // namespace
}  // namespace zizuvu::test
