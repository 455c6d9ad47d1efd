#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "PlayFixture.h"
#include "play/Play.h"

namespace zizuvu::test {
namespace {

struct Cell {
  int column, row;
};

struct CollideCase {
  const char* name;
  std::vector<Cell> bricks;
  std::function<void(PlayFixture&)> draw;  // anything else on the screen
  int ballX, ballY;
  double velX, velY;
  int paddleX;
  double wantVelX, wantVelY;
  int wantScore;  // points scored
  std::optional<Cell> erased;
  std::vector<std::uint32_t> wantTones;
  bool wantIdleReset;
};

const std::vector<CollideCase>& Cases() {
  static const std::vector<CollideCase> cases = {
      // Probes 1 and 5 both on brick (2,2): the mid-left probe acts, turning VelX only.
      {"TwoProbesLastWins",
       {{2, 2}},
       nullptr,
       126,
       51,
       -1.0,
       -0.5,
       155,
       1.0,
       -0.5,
       1,
       Cell{2, 2},
       {kTone999, 0},
       true},
      // The bottom-right corner probe on the left side of brick (1,2) turns VelY.
      {"CornerOnSideTurnsVertically",
       {{1, 2}},
       nullptr,
       24,
       42,
       1.0,
       0.5,
       155,
       1.0,
       -0.5,
       1,
       Cell{1, 2},
       {kTone999, 0},
       true},
      // Probe 2 in the left 15 columns of brick 3 finds and removes brick 2.
      {"ColumnRuleTakesLeftNeighbour",
       {{2, 2}, {3, 2}},
       nullptr,
       129,
       61,
       0.5,
       -1.0,
       155,
       0.5,
       1.0,
       1,
       Cell{2, 2},
       {kTone999, 0},
       true},
      // The same with brick 2 gone: the bounce is cancelled and brick 3 stays.
      {"ColumnRuleWithoutNeighbourPassesThrough",
       {{3, 2}},
       nullptr,
       129,
       61,
       0.5,
       -1.0,
       155,
       0.5,
       -1.0,
       0,
       std::nullopt,
       {},
       false},
      // At x >= 50c the probe finds its own brick.
      {"RightPartOfBrickFindsIt",
       {{3, 2}},
       nullptr,
       140,
       61,
       0.5,
       -1.0,
       155,
       0.5,
       1.0,
       1,
       Cell{3, 2},
       {kTone999, 0},
       true},
      // A brick probe acts whatever the direction: moving up, a brick below turns the ball down.
      {"BrickBelowWhileRising",
       {{4, 11}},
       nullptr,
       201,
       264,
       0.5,
       -1.0,
       155,
       0.5,
       1.0,
       1,
       Cell{4, 11},
       {kTone999, 0},
       true},
      // Below row 250 a brick bounce neither sounds 500 Hz nor deflects.
      {"BrickBounceLowDoesNotDeflect",
       {{4, 11}},
       nullptr,
       201,
       264,
       0.5,
       1.0,
       155,
       0.5,
       -1.0,
       1,
       Cell{4, 11},
       {kTone999, 0},
       true},
      // Probe 5 on a brick with VelX 0: the brick goes, VelX stays 0.
      {"ZeroComponentOnBrick",
       {{1, 2}},
       nullptr,
       76,
       51,
       0.0,
       -0.5,
       155,
       0.0,
       -0.5,
       1,
       Cell{1, 2},
       {kTone999, 0},
       true},
      // A zero VelX tests neither side wall, even beside one.
      {"ZeroComponentBesideWall",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       14,
       100,
       0.0,
       0.5,
       155,
       0.0,
       0.5,
       0,
       std::nullopt,
       {},
       false},
      {"LeftWall",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       13,
       100,
       -1.0,
       0.5,
       155,
       1.0,
       0.5,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      // The side probe is three pixels out in the top row: one pixel further is not a wall.
      {"LeftWallOutOfReach",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       15,
       100,
       -1.0,
       0.5,
       155,
       -1.0,
       0.5,
       0,
       std::nullopt,
       {},
       false},
      {"RightWall",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       487,
       100,
       1.0,
       0.5,
       155,
       -1.0,
       0.5,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      // The upward probe reaches seven pixels above the top edge.
      {"TopWallSevenUp",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       100,
       17,
       0.5,
       -1.0,
       155,
       0.5,
       1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      {"TopWallEightUpIsOutOfReach",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       100,
       18,
       0.5,
       -1.0,
       155,
       0.5,
       -1.0,
       0,
       std::nullopt,
       {},
       false},
      // Both components turned in a corner: two Sound(500) calls, one tone.
      {"TwoWallsAtOnce",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       13,
       17,
       -1.0,
       -1.0,
       155,
       1.0,
       1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      // A wall behind the ball is not tested.
      {"WallBehindIgnored",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       13,
       17,
       1.0,
       1.0,
       155,
       1.0,
       1.0,
       0,
       std::nullopt,
       {},
       false},
      // A white surface three rows below the ball at BallY 250: bounce without deflection.
      {"BallY250NoDeflection",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(203, 263, 15); },
       200,
       250,
       1.0,
       1.0,
       155,
       1.0,
       -1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      {"BallY251DeflectsRight",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(203, 264, 15); },
       200,
       251,
       1.0,
       1.0,
       155,
       1.5,
       -1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       true},
      // PaddleX + 25 = BallX is not right of the middle.
      {"DeflectionAtMiddleGoesLeft",
       {},
       [](PlayFixture& f) { f.HLine(20, 300, 264, 15); },
       180,
       251,
       1.0,
       1.0,
       155,
       0.5,
       -1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       true},
      // Off the real paddle's top edge, the deflection can reverse the ball.
      {"PaddleDeflectionReverses",
       {},
       [](PlayFixture& f) { f.graph.PutImage(155, 309, f.s.PaddleImage, XORPut); },
       170,
       296,
       0.3,
       1.0,
       155,
       0.3 - 0.5,
       -1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       true},
      // Light blue lets a falling ball through, above it or below it.
      {"FallingThroughLightBlueAbove",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(103, 97, 9); },
       100,
       100,
       0.5,
       1.0,
       155,
       0.5,
       1.0,
       0,
       std::nullopt,
       {},
       false},
      {"FallingOntoLightBlueBelow",
       {},
       [](PlayFixture& f) { f.HLine(20, 300, 113, 9); },
       100,
       100,
       0.5,
       1.0,
       155,
       0.5,
       1.0,
       0,
       std::nullopt,
       {},
       false},
      {"RisingIntoLightBlue",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(103, 97, 9); },
       100,
       100,
       0.5,
       -1.0,
       155,
       0.5,
       1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      // Turned down by the barrier, the ball then probes below and meets white: it
      // ends as it came, and no tone sounds.
      {"BarrierThenWallBelow",
       {},
       [](PlayFixture& f) {
         f.HLine(20, 300, 97, 9);
         f.HLine(20, 300, 113, 15);
       },
       100,
       100,
       0.5,
       -1.0,
       155,
       0.5,
       -1.0,
       0,
       std::nullopt,
       {},
       false},
      // Each wall and barrier probe is one pixel: next to it, nothing happens.
      {"WallDownBesideTheProbe",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(204, 264, 15); },
       200,
       251,
       1.0,
       1.0,
       155,
       1.0,
       1.0,
       0,
       std::nullopt,
       {},
       false},
      {"WallUpBesideTheProbe",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(102, 93, 15); },
       100,
       100,
       0.5,
       -1.0,
       155,
       0.5,
       -1.0,
       0,
       std::nullopt,
       {},
       false},
      {"WallUpAtTheProbe",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(103, 93, 15); },
       100,
       100,
       0.5,
       -1.0,
       155,
       0.5,
       1.0,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      {"BarrierBesideTheProbe",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(104, 97, 9); },
       100,
       100,
       0.5,
       -1.0,
       155,
       0.5,
       -1.0,
       0,
       std::nullopt,
       {},
       false},
      // The side probes are in the ball's top row, not its middle row.
      {"SideProbeInTopRow",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(113, 100, 15); },
       100,
       100,
       1.0,
       0.5,
       155,
       -1.0,
       0.5,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      {"SideProbeNotInMiddleRow",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(113, 105, 15); },
       100,
       100,
       1.0,
       0.5,
       155,
       1.0,
       0.5,
       0,
       std::nullopt,
       {},
       false},
      {"LeftProbeInTopRow",
       {},
       [](PlayFixture& f) { f.graph.PutPixel(97, 100, 15); },
       100,
       100,
       -1.0,
       0.5,
       155,
       1.0,
       0.5,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
      // The paddle at 5 over the left wall: white over white reads black, no wall.
      {"PaddleOverWallReadsBlack",
       {},
       [](PlayFixture& f) {
         f.DrawWalls();
         f.graph.PutImage(5, 309, f.s.PaddleImage, XORPut);
       },
       13,
       309,
       -1.0,
       0.0,
       5,
       -1.0,
       0.0,
       0,
       std::nullopt,
       {},
       false},
      {"SameWallWithoutPaddle",
       {},
       [](PlayFixture& f) { f.DrawWalls(); },
       13,
       309,
       -1.0,
       0.0,
       5,
       1.0,
       0.0,
       0,
       std::nullopt,
       {kTone500, 0},
       false},
  };
  return cases;
}

class CollideTable : public ::testing::TestWithParam<CollideCase> {};

TEST_P(CollideTable, TurnsScoresErasesAndSounds) {
  const CollideCase& c = GetParam();
  PlayFixture f;
  for (const Cell& brick : c.bricks)
    f.DrawBrick(brick.column, brick.row);
  if (c.draw) c.draw(f);
  f.s.BallX = static_cast<std::int16_t>(c.ballX);
  f.s.BallY = static_cast<std::int16_t>(c.ballY);
  f.s.VelX = c.velX;
  f.s.VelY = c.velY;
  f.s.PaddleX = static_cast<std::int16_t>(c.paddleX);
  f.s.Score = 10;
  f.s.IdleFrames = 77;

  Collide(f.game);

  EXPECT_DOUBLE_EQ(f.s.VelX, c.wantVelX);
  EXPECT_DOUBLE_EQ(f.s.VelY, c.wantVelY);
  EXPECT_EQ(f.s.Score, 10 + c.wantScore);
  EXPECT_EQ(f.s.IdleFrames, c.wantIdleReset ? 0 : 77);
  EXPECT_EQ(f.Tones(), c.wantTones);
  for (const Cell& brick : c.bricks) {
    const bool erased = c.erased && c.erased->column == brick.column && c.erased->row == brick.row;
    if (erased) {
      EXPECT_TRUE(f.BrickGone(brick.column, brick.row)) << brick.column << "," << brick.row;
    } else {
      EXPECT_TRUE(f.BrickThere(brick.column, brick.row)) << brick.column << "," << brick.row;
    }
  }
  EXPECT_EQ(f.host.Count(Moment::Brick), c.erased ? 1 : 0);
  const bool turned = !c.erased && (c.wantVelX != c.velX || c.wantVelY != c.velY);
  EXPECT_EQ(f.host.Count(Moment::Bounce), turned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Play, CollideTable, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PlayCollide, NegatingZeroKeepsZeroAndTwiceRestoresExactly) {
  PlayFixture f;
  f.DrawBrick(3, 2);  // no left neighbour: the bounce is negated twice
  f.s.BallX = 129;
  f.s.BallY = 61;
  f.s.VelX = 0.1234567890123;
  f.s.VelY = -0.9876543210987;
  Collide(f.game);
  EXPECT_EQ(f.s.VelY, -0.9876543210987);
  EXPECT_EQ(f.s.VelX, 0.1234567890123);
}

TEST(PlayCollide, BrickProbesReadOnePixelOutsideTheBall) {
  // Brick (3,2) ends at column 175: the mid-left probe of a ball at 176 reads
  // it, that of a ball at 177 reads black.
  for (const int ballX : {176, 177}) {
    PlayFixture f;
    f.DrawBrick(3, 2);
    f.s.BallX = static_cast<std::int16_t>(ballX);
    f.s.BallY = 51;
    f.s.VelX = -1.0;
    f.s.VelY = 0.5;
    Collide(f.game);
    const bool touched = ballX == 176;
    EXPECT_EQ(f.s.VelX, touched ? 1.0 : -1.0) << ballX;
    EXPECT_EQ(f.BrickGone(3, 2), touched) << ballX;
  }
}

}  // namespace
}  // namespace zizuvu::test
