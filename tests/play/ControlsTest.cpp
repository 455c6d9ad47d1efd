/*
 * Checks how waiting keys drive the paddle and the pause panel, comparing game state and screen
 * pixels after each step. Keys pressed directly wait at once, while keys typed through the host
 * arrive at a set clock time, which lets a key come while HandleKey is already blocked in a pause.
 * ControlsFixture draws a paddle that matches the state, and PauseFixture adds a patterned
 * background, so that a wrong redraw shows up as a pixel difference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlayFixture.h"
#include "play/Play.h"
#include "play/PlayFrame.h"

namespace zizuvu::test {
namespace {

// An extended key is read as two halves, so it needs two Take calls; a character key needs one.
constexpr Key kRight = Key::Extended(77);
constexpr Key kLeft = Key::Extended(75);
constexpr Key kEsc = Key::Char(27);
constexpr Key kCtrlT = Key::Char(20);

// A served paddle at 155, row 309.
struct ControlsFixture : PlayFixture {
  // Position and image are set together: with XOR drawing, a second put at the same place erases
  // the paddle, but without the first it would draw one instead.
  ControlsFixture() {
    s.PaddleX = 155;
    s.PaddleY = 309;
    graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
  }
  void Press(Key key) { machine.keyboard.Press(key); }
  // The paddle is drawn at x and nowhere else on its rows.
  void ExpectPaddleAt(int x) {
    PlayFixture want;
    want.graph.PutImage(x, 309, want.s.PaddleImage, XORPut);
    // Rows 309 to 319 are the 11 rows of the paddle image. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    for (int y = 309; y <= 319; ++y) {
      for (int c = 0; c < Graphics::kWidth; ++c)
        ASSERT_EQ(At(c, y), want.At(c, y)) << c << "," << y;
    }
  }
};

TEST(PlayControls, PaddleStepsAndLimits) {
  struct Case {
    Key key;
    int presses;
    int want;
  };
  // A step is 30 pixels: from 155, nine steps right give 425 and the tenth 455, where further
  // presses have no effect; five steps left give 5.
  const std::vector<Case> cases = {
      {kRight, 1, 185}, {kRight, 9, 425}, {kRight, 10, 455}, {kRight, 13, 455},
      {kLeft, 1, 125},  {kLeft, 5, 5},    {kLeft, 8, 5},
  };
  for (const Case& c : cases) {
    ControlsFixture f;
    for (int i = 0; i < c.presses; ++i) {
      f.Press(c.key);
      HandleKey(f.game);
    }
    EXPECT_EQ(f.s.PaddleX, c.want) << c.presses;
    f.ExpectPaddleAt(c.want);
    EXPECT_FALSE(f.machine.keyboard.HasKey());
  }
}

TEST(PlayControls, StepAtALimitLeavesTheScreenUnchanged) {
  for (const int limit : {5, 455}) {
    PlayFixture f;
    f.DrawWalls();
    f.s.PaddleX = static_cast<std::int16_t>(limit);
    f.s.PaddleY = 309;
    // At 5 the paddle covers wall columns 5 to 10, and at 455 columns 500 to 510. White XORed on
    // white is black there, so the whole screen is compared to catch a wall left damaged.
    f.graph.PutImage(limit, 309, f.s.PaddleImage, XORPut);
    const auto before = f.Screen();
    if (limit == 5) {
      MovePaddleLeft(f.game);
    } else {
      MovePaddleRight(f.game);
    }
    EXPECT_EQ(f.s.PaddleX, limit);
    EXPECT_EQ(f.Screen(), before) << limit;
  }
}

TEST(PlayControls, OtherKeysAreReadAndIgnored) {
  const std::vector<Key> keys = {Key::Char('a'), kCtrlT, Key::Char(13), Key::Extended(72),
                                 Key::Extended(59)};
  for (const Key key : keys) {
    ControlsFixture f;
    f.Press(key);
    HandleKey(f.game);
    EXPECT_FALSE(f.machine.keyboard.HasKey());
    EXPECT_EQ(f.s.PaddleX, 155);
    EXPECT_FALSE(f.s.Invincible);
    EXPECT_EQ(f.host.Count(Moment::Pause), 0);
  }
}

TEST(PlayControls, OneStepPerFrameHoweverManyKeysWait) {
  ControlsFixture f;
  f.PlaceBall(200, 100, 0.0, 0.0);
  for (int i = 0; i < 4; ++i)
    f.Press(kRight);
  PlayFrame(f.game);
  EXPECT_EQ(f.s.PaddleX, 185);
  EXPECT_EQ(f.machine.keyboard.Count(), 3);
  PlayFrame(f.game);
  EXPECT_EQ(f.s.PaddleX, 215);
  EXPECT_EQ(f.machine.keyboard.Count(), 2);
}

TEST(PlayControls, FlushKeysDiscardsEveryKeyAndBothHalves) {
  ControlsFixture f;
  f.Press(kRight);
  f.Press(Key::Char('x'));
  f.Press(kLeft);
  f.machine.keyboard.Take();  // leaves the second half of the left arrow waiting
  f.machine.keyboard.Take();
  f.machine.keyboard.Take();
  f.machine.keyboard.Take();
  ASSERT_TRUE(f.machine.keyboard.HasKey());
  FlushKeys(f.game);
  EXPECT_FALSE(f.machine.keyboard.HasKey());

  f.Press(kRight);
  f.Press(kEsc);
  FlushKeys(f.game);
  EXPECT_FALSE(f.machine.keyboard.HasKey());
  EXPECT_EQ(f.s.PaddleX, 155);
}

// The screen under the panel, with the ball half under it.
struct PauseFixture : ControlsFixture {
  PauseFixture() {
    DrawWalls();
    // Coloured lines from row 95 to row 212 run through the panel's square and past its edges; the
    // ball spans columns 195 to 205, across the panel's last column, 200.
    for (int i = 0; i < 40; ++i)
      HLine(90 + i, 210 - i, 95 + 3 * i, i % 15 + 1);
    PlaceBall(195, 150, 0.5, 0.5);
  }
};

TEST(PlayPause, PanelShowsWhileWaitingAndScreenComesBackExactly) {
  PauseFixture f;
  const auto before = f.Screen();
  std::vector<std::uint8_t> shown;
  f.host.onMoment = [&](Machine&, Moment m) {
    if (m == Moment::Pause) shown = f.Screen();
  };
  f.Press(kEsc);
  f.host.Type(Key::Char('q'), 5'000'000);
  HandleKey(f.game);

  ASSERT_EQ(f.host.Count(Moment::Pause), 1);
  EXPECT_GE(f.host.Count(Moment::KeyWait), 1);
  EXPECT_GE(f.machine.clock.Now(), 5'000'000u);
  for (int y = 0; y <= 100; ++y) {
    for (int x = 0; x <= 100; ++x) {
      ASSERT_EQ(shown[(100 + y) * Graphics::kWidth + 100 + x],
                f.s.PauseImage[Graphics::kImageHeader + y * 101 + x])
          << x << "," << y;
    }
  }
  EXPECT_EQ(f.Screen(), before);
  EXPECT_EQ(f.s.LastKey, 'q');
  EXPECT_EQ(f.s.PaddleX, 155);
  EXPECT_FALSE(f.machine.keyboard.HasKey());
}

TEST(PlayPause, KeysThatEndAPause) {
  struct Case {
    const char* name;
    std::vector<Key> keys;  // typed one after the other, each ending a wait
    int wantPaddleX;
    bool wantInvincible;
    int wantPauses;
    std::uint8_t wantLastKey;
  };
  const std::vector<Case> cases = {
      {"EscEndsWithoutANewPause", {kEsc, kEsc}, 155, false, 1, 27},
      {"RightEndsAndMoves", {kEsc, kRight}, 185, false, 1, 77},
      {"LeftEndsAndMoves", {kEsc, kLeft}, 125, false, 1, 75},
      {"CtrlTSwitchesInvincibleOn", {kEsc, kCtrlT}, 155, true, 1, 20},
      {"CtrlTTwiceSwitchesBack", {kEsc, kCtrlT, kEsc, kCtrlT}, 155, false, 2, 20},
      {"CtrlTOutsideAPauseDoesNothing", {kCtrlT}, 155, false, 0, 20},
  };
  for (const Case& c : cases) {
    PauseFixture f;
    const auto before = f.Screen();
    std::uint64_t t = 0;
    for (const Key key : c.keys)
      f.host.Type(key, t += 100'000);
    // Esc opens a pause inside HandleKey, which then also takes the key that ends it, so one pass
    // can use up two keys. The loop stops once the clock has reached the last key's time and no
    // key is left waiting.
    while (f.machine.clock.Now() < t || f.machine.keyboard.HasKey()) {
      f.machine.console.WaitForKey();
      HandleKey(f.game);
    }
    EXPECT_EQ(f.s.PaddleX, c.wantPaddleX) << c.name;
    EXPECT_EQ(f.s.Invincible, c.wantInvincible) << c.name;
    EXPECT_EQ(f.host.Count(Moment::Pause), c.wantPauses) << c.name;
    EXPECT_EQ(f.s.LastKey, c.wantLastKey) << c.name;
    EXPECT_FALSE(f.machine.keyboard.HasKey()) << c.name;
    if (c.wantPaddleX == 155) {
      EXPECT_EQ(f.Screen(), before) << c.name;
    }
  }
}

TEST(PlayPause, PauseHoldsTheFrame) {
  PauseFixture f;
  f.Press(kEsc);
  f.host.Type(Key::Char(' '), 1'000'000);
  const double posX = f.s.PosX;
  PlayFrame(f.game);
  // The frame waited in the pause, then moved the ball once.
  EXPECT_EQ(f.host.Count(Moment::Pause), 1);
  EXPECT_EQ(f.host.Count(Moment::Frame), 1);
  EXPECT_GE(f.machine.clock.Now(), 1'000'000u);
  // 0.5 grows by a hundredth to 0.505 before it is added, so 195 becomes 195.505; a second move
  // would show here.
  EXPECT_NEAR(f.s.PosX, posX + 0.505, 1e-12);
}

}  // namespace
}  // namespace zizuvu::test
