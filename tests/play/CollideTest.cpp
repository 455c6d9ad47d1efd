#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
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
  std::vector<Cell> bricks = {};
  std::function<void(PlayFixture&)> draw = nullptr;  // anything else on the screen
  int ballX, ballY;
  double velX, velY;
  int paddleX = 155;
  double wantVelX, wantVelY;
  int wantScore = 0;  // points scored
  std::optional<Cell> erased = std::nullopt;
  std::vector<std::uint32_t> wantTones = {};
  bool wantIdleReset = false;  // the paddle's idle count starts again
};

const std::vector<CollideCase>& Cases() {
  static const std::vector<CollideCase> cases = {
      // Probes 1 and 5 both on brick (2,2): the mid-left probe acts, turning VelX only.
      {.name = "TwoProbesLastWins",
       .bricks = {{2, 2}},
       .ballX = 126,
       .ballY = 51,
       .velX = -1.0,
       .velY = -0.5,
       .wantVelX = 1.0,
       .wantVelY = -0.5,
       .wantScore = 1,
       .erased = Cell{2, 2},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // The bottom-right corner probe on the left side of brick (1,2) turns VelY.
      {.name = "CornerOnSideTurnsVertically",
       .bricks = {{1, 2}},
       .ballX = 24,
       .ballY = 42,
       .velX = 1.0,
       .velY = 0.5,
       .wantVelX = 1.0,
       .wantVelY = -0.5,
       .wantScore = 1,
       .erased = Cell{1, 2},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // Probe 2 in the left 15 columns of brick 3 finds and removes brick 2.
      {.name = "ColumnRuleTakesLeftNeighbour",
       .bricks = {{2, 2}, {3, 2}},
       .ballX = 129,
       .ballY = 61,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0,
       .wantScore = 1,
       .erased = Cell{2, 2},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // The same with brick 2 gone: the bounce is cancelled and brick 3 stays.
      {.name = "ColumnRuleWithoutNeighbourPassesThrough",
       .bricks = {{3, 2}},
       .ballX = 129,
       .ballY = 61,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0},
      // At x >= 50c the probe finds its own brick.
      {.name = "RightPartOfBrickFindsIt",
       .bricks = {{3, 2}},
       .ballX = 140,
       .ballY = 61,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0,
       .wantScore = 1,
       .erased = Cell{3, 2},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // A brick probe acts whatever the direction: moving up, a brick below turns the ball down.
      {.name = "BrickBelowWhileRising",
       .bricks = {{4, 11}},
       .ballX = 201,
       .ballY = 264,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0,
       .wantScore = 1,
       .erased = Cell{4, 11},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // Below row 250 a brick bounce neither sounds 500 Hz nor deflects.
      {.name = "BrickBounceLowDoesNotDeflect",
       .bricks = {{4, 11}},
       .ballX = 201,
       .ballY = 264,
       .velX = 0.5,
       .velY = 1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0,
       .wantScore = 1,
       .erased = Cell{4, 11},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // Probe 5 on a brick with VelX 0: the brick goes, VelX stays 0.
      {.name = "ZeroComponentOnBrick",
       .bricks = {{1, 2}},
       .ballX = 76,
       .ballY = 51,
       .velX = 0.0,
       .velY = -0.5,
       .wantVelX = 0.0,
       .wantVelY = -0.5,
       .wantScore = 1,
       .erased = Cell{1, 2},
       .wantTones = {kTone999, 0},
       .wantIdleReset = true},
      // A zero VelX tests neither side wall, even beside one.
      {.name = "ZeroComponentBesideWall",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 14,
       .ballY = 100,
       .velX = 0.0,
       .velY = 0.5,
       .wantVelX = 0.0,
       .wantVelY = 0.5},
      {.name = "LeftWall",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 13,
       .ballY = 100,
       .velX = -1.0,
       .velY = 0.5,
       .wantVelX = 1.0,
       .wantVelY = 0.5,
       .wantTones = {kTone500, 0}},
      // The side probe is three pixels out in the top row: one pixel further is not a wall.
      {.name = "LeftWallOutOfReach",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 15,
       .ballY = 100,
       .velX = -1.0,
       .velY = 0.5,
       .wantVelX = -1.0,
       .wantVelY = 0.5},
      {.name = "RightWall",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 487,
       .ballY = 100,
       .velX = 1.0,
       .velY = 0.5,
       .wantVelX = -1.0,
       .wantVelY = 0.5,
       .wantTones = {kTone500, 0}},
      // The upward probe reaches seven pixels above the top edge.
      {.name = "TopWallSevenUp",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 100,
       .ballY = 17,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0,
       .wantTones = {kTone500, 0}},
      {.name = "TopWallEightUpIsOutOfReach",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 100,
       .ballY = 18,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0},
      // Both components turned in a corner: two Sound(500) calls, one tone.
      {.name = "TwoWallsAtOnce",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 13,
       .ballY = 17,
       .velX = -1.0,
       .velY = -1.0,
       .wantVelX = 1.0,
       .wantVelY = 1.0,
       .wantTones = {kTone500, 0}},
      // A wall behind the ball is not tested.
      {.name = "WallBehindIgnored",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 13,
       .ballY = 17,
       .velX = 1.0,
       .velY = 1.0,
       .wantVelX = 1.0,
       .wantVelY = 1.0},
      // A white surface three rows below the ball at BallY 250: bounce without deflection.
      {.name = "BallY250NoDeflection",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(203, 263, 15); },
       .ballX = 200,
       .ballY = 250,
       .velX = 1.0,
       .velY = 1.0,
       .wantVelX = 1.0,
       .wantVelY = -1.0,
       .wantTones = {kTone500, 0}},
      {.name = "BallY251DeflectsRight",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(203, 264, 15); },
       .ballX = 200,
       .ballY = 251,
       .velX = 1.0,
       .velY = 1.0,
       .wantVelX = 1.5,
       .wantVelY = -1.0,
       .wantTones = {kTone500, 0},
       .wantIdleReset = true},
      // PaddleX + 25 = BallX is not right of the middle.
      {.name = "DeflectionAtMiddleGoesLeft",
       .draw = [](PlayFixture& f) { f.HLine(20, 300, 264, 15); },
       .ballX = 180,
       .ballY = 251,
       .velX = 1.0,
       .velY = 1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0,
       .wantTones = {kTone500, 0},
       .wantIdleReset = true},
      // Off the real paddle's top edge, the deflection can reverse the ball.
      {.name = "PaddleDeflectionReverses",
       .draw = [](PlayFixture& f) { f.graph.PutImage(155, 309, f.s.PaddleImage, XORPut); },
       .ballX = 170,
       .ballY = 296,
       .velX = 0.3,
       .velY = 1.0,
       .wantVelX = 0.3 - 0.5,
       .wantVelY = -1.0,
       .wantTones = {kTone500, 0},
       .wantIdleReset = true},
      // Light blue lets a falling ball through, above it or below it.
      {.name = "FallingThroughLightBlueAbove",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(103, 97, 9); },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = 1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0},
      {.name = "FallingOntoLightBlueBelow",
       .draw = [](PlayFixture& f) { f.HLine(20, 300, 113, 9); },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = 1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0},
      {.name = "RisingIntoLightBlue",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(103, 97, 9); },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0,
       .wantTones = {kTone500, 0}},
      // Turned down by the barrier, the ball then probes below and meets white: it
      // ends as it came, and no tone sounds.
      {.name = "BarrierThenWallBelow",
       .draw =
           [](PlayFixture& f) {
             f.HLine(20, 300, 97, 9);
             f.HLine(20, 300, 113, 15);
           },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0},
      // Each wall and barrier probe is one pixel: next to it, nothing happens.
      {.name = "WallDownBesideTheProbe",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(204, 264, 15); },
       .ballX = 200,
       .ballY = 251,
       .velX = 1.0,
       .velY = 1.0,
       .wantVelX = 1.0,
       .wantVelY = 1.0},
      {.name = "WallUpBesideTheProbe",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(102, 93, 15); },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0},
      {.name = "WallUpAtTheProbe",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(103, 93, 15); },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = 1.0,
       .wantTones = {kTone500, 0}},
      {.name = "BarrierBesideTheProbe",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(104, 97, 9); },
       .ballX = 100,
       .ballY = 100,
       .velX = 0.5,
       .velY = -1.0,
       .wantVelX = 0.5,
       .wantVelY = -1.0},
      // The side probes are in the ball's top row, not its middle row.
      {.name = "SideProbeInTopRow",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(113, 100, 15); },
       .ballX = 100,
       .ballY = 100,
       .velX = 1.0,
       .velY = 0.5,
       .wantVelX = -1.0,
       .wantVelY = 0.5,
       .wantTones = {kTone500, 0}},
      {.name = "SideProbeNotInMiddleRow",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(113, 105, 15); },
       .ballX = 100,
       .ballY = 100,
       .velX = 1.0,
       .velY = 0.5,
       .wantVelX = 1.0,
       .wantVelY = 0.5},
      {.name = "LeftProbeInTopRow",
       .draw = [](PlayFixture& f) { f.graph.PutPixel(97, 100, 15); },
       .ballX = 100,
       .ballY = 100,
       .velX = -1.0,
       .velY = 0.5,
       .wantVelX = 1.0,
       .wantVelY = 0.5,
       .wantTones = {kTone500, 0}},
      // The paddle at 5 over the left wall: white over white reads black, no wall.
      {.name = "PaddleOverWallReadsBlack",
       .draw =
           [](PlayFixture& f) {
             f.DrawWalls();
             f.graph.PutImage(5, 309, f.s.PaddleImage, XORPut);
           },
       .ballX = 13,
       .ballY = 309,
       .velX = -1.0,
       .velY = 0.0,
       .paddleX = 5,
       .wantVelX = -1.0,
       .wantVelY = 0.0},
      {.name = "SameWallWithoutPaddle",
       .draw = [](PlayFixture& f) { f.DrawWalls(); },
       .ballX = 13,
       .ballY = 309,
       .velX = -1.0,
       .velY = 0.0,
       .paddleX = 5,
       .wantVelX = 1.0,
       .wantVelY = 0.0,
       .wantTones = {kTone500, 0}},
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

// A bounce cancelled for want of a brick negates the velocity twice: it comes
// back bit for bit, and a zero keeps its sign.
TEST(PlayCollide, CancelledBounceRestoresTheVelocityExactlyEvenAZero) {
  for (const double velY : {0.0, -0.0, -0.9876543210987}) {
    PlayFixture f;
    f.DrawBrick(3, 2);  // no left neighbour
    f.s.BallX = 129;    // the top-right probe in brick 3's left columns
    f.s.BallY = 61;
    f.s.VelX = 0.1234567890123;
    f.s.VelY = velY;
    Collide(f.game);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(f.s.VelY), std::bit_cast<std::uint64_t>(velY)) << velY;
    EXPECT_EQ(f.s.VelX, 0.1234567890123) << velY;
    EXPECT_TRUE(f.BrickThere(3, 2)) << velY;
    EXPECT_EQ(f.host.Count(Moment::Bounce), 0) << velY;
  }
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
