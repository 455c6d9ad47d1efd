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
  EXPECT_GT(blue, 50);
}

TEST(DrawLevel, LevelsWithoutObstaclesAreEmptyBelowTheBricks) {
  PlayfieldGame fixture;
  for (int level : {0, 1, 5, 11, 15, 17, 18, -3, 100}) {
    SCOPED_TRACE("level " + std::to_string(level));
    fixture.Level(level);
    EXPECT_EQ(Mismatch(fixture, 11, 136, 499, 349, [](int, int) { return 0; }), "");
  }
}

// The three bars as they come out, by level.
int BarColour(int level, int x, int y) {
  const bool byFour = level % 4 == 0;
  const bool byEight = level % 8 == 0;
  // The middle gap's last row is drawn after the post's last column.
  if (byEight && y == 197 && Within(x, 207, 250)) return 0;
  if (byEight && Within(x, 201, 207) && Within(y, 155, 234)) return 15;  // the post
  if (Within(y, 151, 157) && Within(x, 10, 460)) {
    if (!byFour) return 15;
    const int whiteEnd = byEight ? 165 : 130;
    const bool white = Within(x, 25, whiteEnd) || Within(x, 200, 310) || Within(x, 441, 460);
    return white ? 15 : 9;
  }
  if (Within(y, 191, 197) && Within(x, 60, 500)) {
    if (byEight && Within(x, y == 197 ? 207 : 208, 250)) return 0;
    return 15;
  }
  if (Within(y, 229, 235) && Within(x, 10, 460)) {
    return byEight && Within(x, 11, 190) ? 9 : 15;
  }
  return (x <= 10 || x >= 500) && y <= 319 ? 15 : 0;
}

TEST(DrawLevel, BarsHaveTheirColoursColumnByColumn) {
  PlayfieldGame fixture;
  for (int level : {2, 4, 6, 8, 16}) {
    SCOPED_TRACE("level " + std::to_string(level));
    fixture.Level(level);
    EXPECT_EQ(Mismatch(fixture, 0, 140, 510, 250,
                       [level](int x, int y) { return BarColour(level, x, y); }),
              "");
  }
}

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
  const auto eight = fixture.Screen();
  fixture.Level(16);
  EXPECT_EQ(fixture.Screen(), eight);
}

bool InBlueBlock(int x, int y) {
  if (!Within(y, 160, 170)) return false;
  for (int left = 31; left < 501; left += 60) {
    if (Within(x, left, left + 30)) return true;
  }
  return false;
}

TEST(DrawLevel, BlueBlocksAreEightSolidBlocks) {
  PlayfieldGame fixture;
  for (int level : {3, 9, 13}) {
    SCOPED_TRACE("level " + std::to_string(level));
    fixture.Level(level);
    const int bottom = level == 3 ? 349 : 173;  // the big texts start lower
    EXPECT_EQ(Mismatch(fixture, 11, 136, 499, bottom,
                       [](int x, int y) { return InBlueBlock(x, y) ? 9 : 0; }),
              "");
    EXPECT_EQ(fixture.At(481, 165), 9);
    EXPECT_EQ(fixture.At(482, 165), 0);
    EXPECT_EQ(fixture.At(30, 165), 0);
  }
}

struct BigText {
  int level;
  std::string_view text;
  int size;
  int shadowX, shadowY, textX, textY;
  int left, top, right, bottom;  // the white text cells
};

const BigText kBigTexts[] = {
    {7, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 5, 50, 184, 45, 179, 45, 179, 444, 218},
    {9, "Qe", 7, 205, 184, 210, 179, 210, 179, 321, 234},
    {10, "Tarbo IV", 5, 115, 179, 110, 174, 110, 174, 429, 213},
    {12, "\xDD \xDD \xDD \xDD \xDD \xDD", 5, 45, 184, 40, 179, 40, 179, 479, 218},
    {13, "  + - +", 5, 70, 184, 65, 179, 65, 179, 344, 218},
    {14, "ZANTOR", 5, 130, 184, 125, 179, 125, 179, 364, 218},
};

TEST(DrawLevel, BigTextsAreWhiteOverADarkGreyShadow) {
  PlayfieldGame fixture;
  for (const BigText& big : kBigTexts) {
    SCOPED_TRACE("level " + std::to_string(big.level));
    fixture.Level(big.level);
    const auto want = [&](int x, int y) {
      if (TextInk(big.text, big.size, x - big.textX, y - big.textY)) return 15;
      if (TextInk(big.text, big.size, x - big.shadowX, y - big.shadowY)) return 8;
      return 0;
    };
    EXPECT_EQ(Mismatch(fixture, 11, 172, 499, 260, want), "");

    int whiteLeft = 640, whiteRight = -1, whiteBottom = -1;
    int greyLeft = 640, greyRight = -1, greyBottom = -1;
    for (int y = 151; y <= 239; ++y) {
      for (int x = 11; x <= 499; ++x) {
        const int colour = fixture.At(x, y);
        if (colour == 15) {
          EXPECT_TRUE(Within(x, big.left, big.right) && Within(y, big.top, big.bottom))
              << x << "," << y;
          whiteLeft = std::min(whiteLeft, x);
          whiteRight = std::max(whiteRight, x);
          whiteBottom = std::max(whiteBottom, y);
        } else if (colour == 8) {
          greyLeft = std::min(greyLeft, x);
          greyRight = std::max(greyRight, x);
          greyBottom = std::max(greyBottom, y);
        }
      }
    }
    EXPECT_EQ(greyBottom, whiteBottom + 5);
    if (big.level == 9) {
      EXPECT_EQ(greyLeft, whiteLeft - 5);  // lower left
    } else {
      EXPECT_EQ(greyRight, whiteRight + 5);  // lower right
    }
    EXPECT_EQ(fixture.graph.TextSize(), 1);
  }
}

TEST(DrawLevel, PillarsAreSixWhiteBlocksWithDarkGreyEdges) {
  PlayfieldGame fixture;
  fixture.Level(12);
  const auto want = [](int x, int y) {
    for (int k = 0; k <= 5; ++k) {
      const int left = 40 + 80 * k;
      if (Within(x, left, left + 19) && Within(y, 179, 218)) return 15;
      if (Within(x, left + 5, left + 24) && Within(y, 184, 223)) return 8;
    }
    return 0;
  };
  EXPECT_EQ(Mismatch(fixture, 11, 136, 499, 349, want), "");
}

TEST(DrawLevel, PlaysTheJingleUnlessInTheDemo) {
  PlayfieldGame demo;
  demo.Level(3, true);
  EXPECT_TRUE(demo.host.SpeakerLog().empty());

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
  ASSERT_FALSE(divisors(alone).empty());
  EXPECT_EQ(divisors(played), divisors(alone));
  EXPECT_NE(played.host.SpeakerLog().back().divisor, 0u);  // the last note still sounds
}

}  // namespace
}  // namespace zizuvu::test
