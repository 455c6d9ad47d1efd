#include "play/Play.h"

#include <gtest/gtest.h>

#include <vector>

#include "PlayFixture.h"
#include "play/PlayFrame.h"

namespace zizuvu::test {
namespace {

// A playfield with walls; every serve is recorded, and the test may move the
// ball right after it.
struct LevelFixture : PlayFixture {
  LevelFixture() {
    DrawWalls();
    host.onMoment = [this](Machine&, Moment m) {
      if (m == Moment::Serve) {
        ++serves;
        if (onServe) onServe(serves);
      }
      if (m == Moment::Frame && onFrame) onFrame(host.Count(Moment::Frame));
    };
  }
  int serves = 0;
  std::function<void(int)> onServe;
  std::function<void(int)> onFrame;
};

TEST(PlayLevel, ServeDiscardsWaitingKeysAndPlaysFromTheServePlace) {
  LevelFixture f;
  f.machine.keyboard.Press(Key::Extended(77));
  f.machine.keyboard.Press(Key::Char(27));
  f.onServe = [&](int) {
    EXPECT_FALSE(f.machine.keyboard.HasKey());
    EXPECT_EQ(f.At(105, 260), 14);
    EXPECT_EQ(f.s.PosY, 250.0);
  };
  f.onFrame = [](int) { throw StopPlay{}; };
  EXPECT_THROW(PlayLevel(f.game), StopPlay);
  EXPECT_EQ(f.serves, 1);
  EXPECT_EQ(f.s.PaddleX, 155);
  EXPECT_EQ(f.host.Count(Moment::Pause), 0);
  EXPECT_EQ(f.s.BallY, 251);
}

TEST(PlayLevel, LostBallSoundThenServeAgain) {
  for (const bool invincible : {false, true}) {
    LevelFixture f;
    f.s.Ships = 2;
    f.s.Invincible = invincible;
    f.onServe = [&](int serve) {
      if (serve == 2) throw StopPlay{};
      f.s.PosY = 340;  // lost on the first frame
    };
    std::vector<std::uint8_t> afterLoss;
    std::vector<std::vector<std::uint8_t>> panels;  // at each serve
    f.host.onMoment = [&, previous = f.host.onMoment](Machine& m, Moment moment) {
      if (moment == Moment::Lost) afterLoss = f.Screen();
      if (moment == Moment::Serve) panels.push_back(f.Screen());
      previous(m, moment);
    };
    EXPECT_THROW(PlayLevel(f.game), StopPlay);
    EXPECT_EQ(f.s.Ships, invincible ? 2 : 1);
    EXPECT_EQ(f.host.Count(Moment::Lost), 1);
    // The panel's ship line (x 515.., rows 150..157) shows the same ship only when invincible.
    ASSERT_EQ(panels.size(), 2u);
    bool sameShipLine = true;
    for (int y = 150; y < 158; ++y) {
      for (int x = 515; x < 640; ++x)
        sameShipLine &= panels[0][y * 640 + x] == panels[1][y * 640 + x];
    }
    EXPECT_EQ(sameShipLine, invincible);

    // Ball and paddle are both erased before the sound.
    PlayFixture walls;
    walls.DrawWalls();
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x <= 510; ++x)
        ASSERT_EQ(afterLoss[y * 640 + x], walls.At(x, y)) << x << "," << y;
    }

    // Ten times 100 Hz and 200 Hz for 15 ms each, then silence.
    const auto& log = f.host.SpeakerLog();
    ASSERT_EQ(log.size(), 21u);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(log[i].divisor, i % 2 == 0 ? kTone100 : kTone200) << i;
      if (i > 0) {
        EXPECT_GE(log[i].t_us - log[i - 1].t_us, 15'000u) << i;
      }
    }
    EXPECT_EQ(log[20].divisor, 0u);
    EXPECT_GE(log[20].t_us - log[0].t_us, 300'000u);
    EXPECT_LT(log[20].t_us - log[0].t_us, 310'000u);
  }
}

TEST(PlayLevel, LastShipLostRunsTheHighScoreCheck) {
  for (const bool demo : {false, true}) {
    LevelFixture f;
    f.s.Ships = 1;
    f.s.Score = 7;
    f.s.DemoMode = demo;
    f.onServe = [&](int) { f.s.PosY = 340; };
    // The check finds the score worth an entry; name entry is where this test stops.
    f.host.onMoment = [&, previous = f.host.onMoment](Machine& m, Moment moment) {
      if (moment == Moment::Name) throw StopPlay{};
      previous(m, moment);
    };
    EXPECT_THROW(PlayLevel(f.game), StopPlay) << demo;
    EXPECT_EQ(f.s.Ships, 0);
    EXPECT_EQ(f.s.HighScores[1].Score, 7);
  }
}

TEST(PlayLevel, DemoStoppedByAKeyRunsNoHighScoreCheck) {
  LevelFixture f;
  f.s.DemoMode = true;
  f.s.Score = 7;
  f.host.Type(Key::Char('z'), 100'000);
  PlayLevel(f.game);
  EXPECT_EQ(f.s.Ships, 0);
  EXPECT_EQ(f.s.HighScores[1].Score, 0);
  EXPECT_EQ(f.host.Count(Moment::Name), 0);
}

TEST(PlayLevel, ServedBallBouncesOffThePaddleMovedUnderIt) {
  LevelFixture f;
  f.onServe = [&](int) { MovePaddleLeft(f.game); };  // paddle 125..185
  double velX = 0;
  f.onFrame = [&](int frame) {
    if (f.s.VelY < 0) throw StopPlay{};
    velX = f.s.VelX;
    ASSERT_LT(frame, 200);
  };
  EXPECT_THROW(PlayLevel(f.game), StopPlay);
  // The wall-down probe meets the paddle's top row (309) from row 296; the
  // ball's middle is right of the paddle's, so it is pushed right.
  EXPECT_EQ(f.s.BallY, 295);
  EXPECT_NEAR(f.s.VelX, (velX + 0.5) * 1.01, 1e-12);
  EXPECT_EQ(f.s.IdleFrames, 1);
  EXPECT_EQ(f.host.Count(Moment::Bounce), 1);
  EXPECT_EQ(f.host.Count(Moment::Lost), 0);
}

TEST(PlayLevel, DemoSteering) {
  struct Case {
    std::int16_t paddleX, ballX, want;
  };
  const std::vector<Case> cases = {
      {155, 186, 185},  // ball's left edge right of the paddle's middle column
      {155, 185, 155},  // on the middle column: stays
      {155, 155, 155},  // on the paddle's left edge: stays
      {155, 154, 125},  // left of it: one step left
      {455, 490, 455},  // at the limit
      {5, 11, 5},
  };
  for (const Case& c : cases) {
    PlayFixture f;
    f.s.DemoMode = true;
    f.s.PaddleX = c.paddleX;
    f.s.PaddleY = 309;
    f.graph.PutImage(c.paddleX, 309, f.s.PaddleImage, XORPut);
    f.PlaceBall(c.ballX, 100, 0.0, 0.0);
    EXPECT_EQ(PlayFrame(f.game), FrameEnd::Next);
    EXPECT_EQ(f.s.PaddleX, c.want) << c.paddleX << " " << c.ballX;
    EXPECT_EQ(f.At(c.want + 20, 309), 15);
  }
}

TEST(PlayLevel, KeyStopsADemoAndStaysUnread) {
  PlayFixture f;
  f.s.DemoMode = true;
  f.s.PaddleX = 155;
  f.s.PaddleY = 309;
  f.graph.PutImage(155, 309, f.s.PaddleImage, XORPut);
  f.PlaceBall(300, 100, 0.5, 0.5);
  f.machine.keyboard.Press(Key::Char('a'));
  const auto before = f.Screen();
  EXPECT_EQ(PlayFrame(f.game), FrameEnd::DemoStopped);
  EXPECT_EQ(f.s.Ships, 0);
  EXPECT_EQ(f.machine.keyboard.Count(), 1);
  EXPECT_EQ(f.s.PaddleX, 185);  // the steering comes first
  EXPECT_EQ(f.s.PosX, 300);     // the ball did not move
  EXPECT_EQ(f.At(305, 100), 14);
  EXPECT_NE(f.Screen(), before);
}

TEST(PlayLevel, DemoIgnoresKeysBeforeTheServeAndStopsOnALaterOne) {
  LevelFixture f;
  f.s.DemoMode = true;
  f.machine.keyboard.Press(Key::Char('a'));
  f.host.Type(Key::Char('b'), 1'000'000);
  bool keyWaitedAtAFrameEnd = false;
  f.onFrame = [&](int) { keyWaitedAtAFrameEnd |= f.machine.keyboard.HasKey(); };
  PlayLevel(f.game);
  EXPECT_EQ(f.s.Ships, 0);
  EXPECT_EQ(f.serves, 1);
  // The key arrives at the first frame paced at or after 1 s, and that frame stops.
  EXPECT_FALSE(keyWaitedAtAFrameEnd);
  EXPECT_GE(f.machine.clock.Now(), 1'000'000u);
  EXPECT_GE(f.host.Count(Moment::Frame), 100);
  ASSERT_TRUE(f.machine.keyboard.HasKey());
  EXPECT_EQ(f.machine.keyboard.Take(), 'b');
  EXPECT_FALSE(f.machine.keyboard.HasKey());
}

}  // namespace
}  // namespace zizuvu::test
