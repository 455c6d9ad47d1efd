/*
 * Runs play one frame at a time from a prepared state and checks the result, the drawn pixels and
 * the order of a frame's decisions. A frame speeds up and moves the ball, redraws it, and reports
 * whether play goes on, the ball is lost or the level is cleared. The position is kept twice,
 * exactly in PosX and PosY and as the drawn pixel in BallX and BallY, so a test that sets one pair
 * by hand has to mind the other.
 */
#include "play/PlayFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlayFixture.h"
#include "play/Play.h"

namespace zizuvu::test {
namespace {

TEST(PlayFrame, FirstFrameAfterServeErasesAt260AndDrawsAt251) {
  PlayFixture f;
  f.DrawWalls();
  ServeBall(f.game);
  EXPECT_EQ(f.At(105, 260), 14);  // the ball's top tip at (100, 260)
  EXPECT_EQ(f.s.PaddleX, 155);
  EXPECT_EQ(f.s.PaddleY, 309);
  EXPECT_EQ(f.host.Count(Moment::Serve), 1);

  // What the playfield should show after the frame: walls, paddle, and the ball at (101, 251).
  PlayFixture want;
  want.DrawWalls();
  want.graph.PutImage(155, 309, want.s.PaddleImage, XORPut);
  want.graph.PutImage(101, 251, want.s.BallImage, XORPut);

  // The served ball is drawn at row 260 while its exact position starts at 250: 250 + 0.505 =
  // 250.505 rounds to 251, and 100.707 rounds to 101. BallY therefore has to keep 260 until the
  // old image is erased.
  EXPECT_EQ(PlayFrame(f.game), FrameEnd::Next);
  EXPECT_EQ(f.s.BallX, 101);
  EXPECT_EQ(f.s.BallY, 251);
  EXPECT_NEAR(f.s.VelX, 0.707, 1e-15);
  EXPECT_NEAR(f.s.PosX, 100.707, 1e-12);
  EXPECT_NEAR(f.s.VelY, 0.505, 1e-15);
  EXPECT_NEAR(f.s.PosY, 250.505, 1e-12);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x <= 510; ++x)
      ASSERT_EQ(f.At(x, y), want.At(x, y)) << x << "," << y;
  }
  EXPECT_EQ(f.host.Count(Moment::Frame), 1);
}

TEST(PlayFrame, FrameIsPacedToTheFrameRate) {
  PlayFixture f;
  f.PlaceBall(200, 200, 0.5, 0.5);
  PlayFrame(f.game);
  const auto first = f.machine.clock.Now();
  PlayFrame(f.game);
  EXPECT_EQ(f.machine.clock.Now() - first, 1'000'000u / 120);
}

struct CapCase {
  double speedLimit;
  double vel;
  double want;  // the component after the frame
};

// A component whose accelerated magnitude equals the limit is not braked; one
// above it is braked once, leaving at 0.9898 times its value.
TEST(PlayFrame, CapBrakesOnlyAboveTheLimit) {
  // Written as a sum because the limit has to match the accelerated value to the last bit; the
  // nextafter cases put the limit one representable step below it.
  const double equal = 2.0 + 2.0 / 100;  // what 2.0 becomes after acceleration
  // The brake is a single step and not a clamp: 3.0 becomes 3.03, exceeds 2.4 and leaves as
  // 2.9694, still above the limit.
  const std::vector<CapCase> cases = {
      {equal, 2.0, equal},
      {equal, -2.0, -equal},
      {std::nextafter(equal, 0.0), 2.0, 2.0 * 0.9898},
      {std::nextafter(equal, 0.0), -2.0, -2.0 * 0.9898},
      {2.4, 3.0, 3.0 * 0.9898},
      {2.4, 1.0, 1.01},
      {3.4, 3.0, 3.03},
  };
  for (const CapCase& c : cases) {
    for (const bool vertical : {false, true}) {
      PlayFixture f;
      f.s.SpeedLimit = c.speedLimit;
      f.PlaceBall(200, 200, vertical ? 0.1 : c.vel, vertical ? c.vel : 0.1);
      PlayFrame(f.game);
      const double got = vertical ? f.s.VelY : f.s.VelX;
      EXPECT_NEAR(got, c.want, 1e-12) << c.speedLimit << " " << c.vel << " vertical " << vertical;
      EXPECT_NEAR(vertical ? f.s.VelX : f.s.VelY, 0.101, 1e-15);
    }
  }
}

TEST(PlayFrame, PositionsRoundHalvesAwayFromZero) {
  struct Case {
    double pos;
    int want;
  };
  // 200.5 is the telling case: rounding halves to even would give 200, whereas 201.5 and 99.5 come
  // out the same either way.
  const std::vector<Case> cases = {
      {200.5, 201}, {201.5, 202}, {200.49, 200}, {200.51, 201}, {150.0, 150}, {99.5, 100},
  };
  for (const Case& c : cases) {
    PlayFixture f;
    f.PlaceBall(200, 200, 0.0, 0.0);
    // Set after PlaceBall, so that BallX and BallY still name the pixel where the ball is drawn
    // and has to be erased.
    f.s.PosX = c.pos;
    f.s.PosY = c.pos;
    PlayFrame(f.game);
    EXPECT_EQ(f.s.BallX, c.want) << c.pos;
    EXPECT_EQ(f.s.BallY, c.want) << c.pos;
    EXPECT_EQ(f.At(f.s.BallX + 5, f.s.BallY), 14) << c.pos;  // drawn where it rounds to
  }
}

TEST(PlayFrame, BallIsLostOnlyBelowRow330) {
  for (const int row : {329, 330, 331, 340}) {
    PlayFixture f;
    f.PlaceBall(200, row, 0.0, 0.0);
    EXPECT_EQ(PlayFrame(f.game), row <= 330 ? FrameEnd::Next : FrameEnd::Lost) << row;
    EXPECT_EQ(f.host.Count(Moment::Frame), 1);
  }
}

TEST(PlayFrame, StuckBallKickAfter15000IdleFrames) {
  struct Case {
    std::int16_t idle;
    double velX;
    double wantVelX;
    std::int16_t wantIdle;
  };
  // The kick needs a count above 15000 once this frame is added, and the count then restarts at 0.
  // With the usual growth, 0.5 becomes 0.505 and doubles to 1.01.
  const std::vector<Case> cases = {
      {14999, -0.5, -0.505, 15000},  // frame 15000: no kick yet
      {15000, -0.5, 1.01, 0},        // frame 15001: doubled and turned right
      {15000, 0.5, 1.01, 0},
      {0, 0.5, 0.505, 1},
  };
  for (const Case& c : cases) {
    PlayFixture f;
    f.PlaceBall(200, 200, c.velX, 0.5);
    f.s.IdleFrames = c.idle;
    PlayFrame(f.game);
    EXPECT_NEAR(f.s.VelX, c.wantVelX, 1e-15) << c.idle << " " << c.velX;
    EXPECT_EQ(f.s.IdleFrames, c.wantIdle) << c.idle;
  }
}

TEST(PlayFrame, KickComesAgainAfterAsManyFrames) {
  PlayFixture f;
  f.s.SpeedLimit = 1000;
  f.PlaceBall(200, 200, 0.0, 0.0);
  f.s.VelX = 1e-6;  // far too slow to reach anything in 30002 frames
  int kicks = 0;
  double before = f.s.VelX;
  for (int frame = 1; frame <= 30002; ++frame) {
    PlayFrame(f.game);
    // Ordinary growth is one per cent a frame, so a rise by more than half can only be the kick.
    if (f.s.VelX > 1.5 * before) {
      ++kicks;
      EXPECT_TRUE(frame == 15001 || frame == 30002) << frame;
    }
    before = f.s.VelX;
  }
  EXPECT_EQ(kicks, 2);
}

TEST(PlayFrame, TrapBarrierOnLevels5And11And15Only) {
  for (std::int16_t level = 1; level <= 17; ++level) {
    PlayFixture f;
    f.DrawWalls();
    f.s.Level = level;
    f.PlaceBall(200, 149, 0.0, 0.0);
    PlayFrame(f.game);
    const bool trap = level == 5 || level == 11 || level == 15;
    // The band fills columns 11 to 499, between the walls, and rows 171 to 177; the ball at rows
    // 149 to 159 stays clear of it.
    EXPECT_EQ(f.CountBox(11, 171, 489, 7, 15), trap ? 489 * 7 : 0) << level;
  }
}

TEST(PlayFrame, TrapBarrierWaitsForTheBallAboveRow150) {
  PlayFixture f;
  f.DrawWalls();
  f.s.Level = 11;
  f.PlaceBall(200, 150, 0.0, 0.0);
  PlayFrame(f.game);
  EXPECT_EQ(f.At(20, 175), 0);
  // -1.0 grows to -1.01, so the ball goes from 150 to 148.99, which rounds to 149, the first row
  // that lets the band appear.
  f.s.VelY = -1.0;
  PlayFrame(f.game);
  EXPECT_EQ(f.s.BallY, 149);
  EXPECT_EQ(f.At(20, 175), 15);
}

TEST(PlayFrame, TrapBarrierIsDrawnOnce) {
  PlayFixture f;
  f.DrawWalls();
  f.s.Level = 5;
  f.PlaceBall(200, 100, 0.0, 0.0);
  PlayFrame(f.game);
  ASSERT_EQ(f.At(300, 174), 15);
  // A hole away from the test pixel stays open: the band is not drawn again.
  f.graph.PutPixel(300, 174, 0);
  PlayFrame(f.game);
  PlayFrame(f.game);
  EXPECT_EQ(f.At(300, 174), 0);
  // Only the test pixel decides: with it cleared, the band is drawn again.
  f.graph.PutPixel(20, 175, 0);
  PlayFrame(f.game);
  EXPECT_EQ(f.At(300, 174), 15);
}

TEST(PlayFrame, LevelEndsWhenScoreReaches36TimesLevel) {
  struct Case {
    std::int16_t level, score;
    bool cleared;
  };
  const std::vector<Case> cases = {
      {1, 35, false}, {1, 36, true},   {2, 36, false},
      {2, 72, true},  {17, 612, true}, {3, 107, false},
  };
  for (const Case& c : cases) {
    PlayFixture f;
    f.PlaceBall(200, 331, 0.0, 0.0);  // a cleared level wins over a lost ball
    f.s.Level = c.level;
    f.s.Score = c.score;
    f.s.IdleFrames = 15000;
    const FrameEnd end = PlayFrame(f.game);
    EXPECT_EQ(end, c.cleared ? FrameEnd::Cleared : FrameEnd::Lost) << c.level << " " << c.score;
    EXPECT_EQ(f.s.Level, c.cleared ? c.level + 1 : c.level);
    // The kick count is after the level test.
    EXPECT_EQ(f.s.IdleFrames, c.cleared ? 15000 : 0);
    EXPECT_EQ(f.host.Count(Moment::Cleared), c.cleared ? 1 : 0);
    EXPECT_EQ(f.At(205, 331), 14);  // the ball stays drawn
  }
}

TEST(PlayFrame, LastBrickEndsTheLevelInTheSameFrame) {
  PlayFixture f;
  f.DrawBrick(3, 2);
  // Brick (3,2) covers rows 50 to 60, so the rising ball at row 61 touches it. Its point brings 35
  // to 36 before the level test of the same frame.
  f.PlaceBall(140, 61, 0.5, -1.0);
  f.s.Score = 35;
  EXPECT_EQ(PlayFrame(f.game), FrameEnd::Cleared);
  EXPECT_EQ(f.s.Score, 36);
  EXPECT_EQ(f.s.Level, 2);
  EXPECT_TRUE(f.BrickGone(3, 2));
}

}  // namespace
}  // namespace zizuvu::test
