#include "host/keys/PointerPaddle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "game/GameState.h"
#include "host/keys/KeyQueue.h"
#include "platform/Machine.h"
#include "support/HeadlessHost.h"

namespace zizuvu {
namespace {

constexpr Key kLeft = Key::Extended(75), kRight = Key::Extended(77);
constexpr std::uint64_t kFrameMicroseconds = 8'333;  // 120 frames a second

// A step is 30 pixels, so half a step is 15. Column 200 is 15 from the centre at 185 and asks for
// no key; column 201 is 16 away and asks for the right one. At the ends the distance no longer
// counts: from 5 the centre is 35, and column 0 still asks for nothing.
TEST(PaddleKeyToward, HoldsTheKeyTowardThePointerUntilThePaddleIsWithinHalfAStep) {
  struct Case {
    int column, paddleX;
    PaddleKey expected;
  };
  // The paddle at 155 has its centre at 185.
  const Case cases[] = {
      {185, 155, PaddleKey::None},  {200, 155, PaddleKey::None}, {201, 155, PaddleKey::Right},
      {170, 155, PaddleKey::None},  {169, 155, PaddleKey::Left}, {639, 155, PaddleKey::Right},
      {0, 155, PaddleKey::Left},    {0, 35, PaddleKey::Left},    {0, 5, PaddleKey::None},
      {50, 5, PaddleKey::None},                                   // at its left end
      {639, 425, PaddleKey::Right}, {639, 455, PaddleKey::None},  // at its right end
      {400, 455, PaddleKey::Left},  {470, 455, PaddleKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaddleKeyToward(c.column, c.paddleX), c.expected)
        << "column " << c.column << ", paddle at " << c.paddleX;
  }
}

// The keys the queue hands over, and the paddle moved by them as the game
// moves it: 30 pixels a key, between 5 and 455.
class PointerPaddleKeys : public ::testing::Test, private KeyQueue::Listener {
 protected:
  PointerPaddleKeys() { state.PaddleX = 155; }

  // Runs play frames for `microseconds` of virtual time.
  void Play(std::uint64_t microseconds) {
    // Only whole frames are played, so `now` may pass `end` by less than one frame: 2'000'000
    // microseconds take 241 frames and end at 2'008'253.
    const std::uint64_t end = now + microseconds;
    while (now < end) {
      const std::uint64_t previous = machine.clock.Now();
      now += kFrameMicroseconds;
      // Repeat comes before Deliver so that a repeat due by the new time can go out with this
      // frame.
      keys.Repeat(now);
      machine.clock.AdvanceTo(now);
      keys.Deliver(machine, previous, this);
      // The paddle is moved in Keys, so whatever the keyboard holds after the delivery is dropped
      // and cannot pile up.
      machine.keyboard.DiscardAll();
      // This comes last, so the choice is made from the paddle's position after this frame's keys.
      // A key pressed here is delivered in the next frame.
      pointer.OnMoment(Moment::Frame, state, now);
    }
  }

  int Centre() const { return state.PaddleX + 30; }

  HeadlessHost host;
  Machine machine{host};
  KeyQueue keys;
  PointerPaddle pointer{keys};
  GameState state;
  std::uint64_t now = 0;
  std::vector<Key> heard;

 private:
  void Keys(std::uint64_t, std::span<const Key> delivered) override {
    for (const Key key : delivered) {
      heard.push_back(key);
      // The limit is tested before the move: 425 is below 430 and goes to 455, where the paddle
      // stays. On the left, 35 goes to 5 and stays there.
      if (key == kRight && state.PaddleX < 430) state.PaddleX += 30;
      if (key == kLeft && state.PaddleX > 15) state.PaddleX -= 30;
    }
  }
  void Break(std::uint64_t) override {}
  void Shot(Machine&, std::uint64_t) override {}
};

TEST_F(PointerPaddleKeys, ThePaddleReachesThePointerThroughTheKeyRepeatAndStops) {
  struct Case {
    int column, centre;
  };
  for (const Case c : {Case{400, 395}, Case{40, 35}, Case{639, 485}, Case{300, 305}}) {
    pointer.SetEnabled(true);
    pointer.OnMoment(Moment::Game, state, now);
    pointer.PointAt(c.column);
    Play(2'000'000);
    EXPECT_EQ(Centre(), c.centre) << "pointer at " << c.column;
    heard.clear();
    Play(1'000'000);
    EXPECT_TRUE(heard.empty()) << "pointer at " << c.column << ": the key was let go";
  }
}

TEST_F(PointerPaddleKeys, TheFirstStepComesAtOnceAndTheNextAtTheKeyRepeatsPace) {
  pointer.SetEnabled(true);
  pointer.OnMoment(Moment::Game, state, now);
  pointer.PointAt(639);
  Play(kFrameMicroseconds * 2);
  EXPECT_EQ(heard, std::vector<Key>{kRight});
  Play(400'000);
  EXPECT_EQ(heard.size(), 1u) << "no repeat before half a second";
  Play(200'000);
  EXPECT_GE(heard.size(), 3u);
}

TEST_F(PointerPaddleKeys, OnlyAGameBeingPlayedFollowsThePointer) {
  pointer.SetEnabled(true);
  pointer.PointAt(600);
  Play(1'000'000);
  EXPECT_TRUE(heard.empty()) << "before any game";
  pointer.OnMoment(Moment::Demo, state, now);
  state.DemoMode = true;
  Play(1'000'000);
  EXPECT_TRUE(heard.empty()) << "in a demo";
  state.DemoMode = false;
  pointer.OnMoment(Moment::Game, state, now);
  Play(kFrameMicroseconds);
  EXPECT_TRUE(pointer.Playing());
  pointer.OnMoment(Moment::Lost, state, now);
  EXPECT_TRUE(pointer.Playing()) << "a game goes on between its balls";
  pointer.OnMoment(Moment::Pause, state, now);
  EXPECT_FALSE(pointer.Playing());
  // The game's pause panel waits: the key pressed at the last frame goes
  // in, and with it let go, nothing repeats.
  machine.clock.AdvanceTo(now + 1);
  keys.Deliver(machine, now, nullptr);
  EXPECT_EQ(machine.keyboard.Count(), 1);
  machine.keyboard.DiscardAll();
  keys.Repeat(now + 2'000'000);
  machine.clock.AdvanceTo(now + 2'000'000);
  keys.Deliver(machine, now + 1, nullptr);
  EXPECT_EQ(machine.keyboard.Count(), 0);
}

TEST_F(PointerPaddleKeys, ALostBallOrAClearedLevelLetsTheKeyGo) {
  pointer.SetEnabled(true);
  pointer.OnMoment(Moment::Game, state, now);
  pointer.PointAt(639);
  for (const Moment moment : {Moment::Lost, Moment::Cleared}) {
    Play(kFrameMicroseconds);
    pointer.OnMoment(Moment::Brick, state, now);
    EXPECT_TRUE(keys.Holds(PointerPaddle::kHolder)) << "held through a frame's bricks";
    pointer.OnMoment(moment, state, now);
    EXPECT_FALSE(keys.Holds(PointerPaddle::kHolder)) << MomentName(moment);
  }
}

TEST_F(PointerPaddleKeys, OffOrLeftItHoldsNothingUntilThePointerMovesAgain) {
  pointer.OnMoment(Moment::Game, state, now);
  pointer.PointAt(600);
  Play(1'000'000);
  EXPECT_TRUE(heard.empty()) << "off";
  pointer.SetEnabled(true);
  Play(kFrameMicroseconds * 2);  // pressed at the end of a frame, taken by the next
  EXPECT_EQ(heard.size(), 1u);
  pointer.Leave();  // a key of the keyboard went down
  Play(1'000'000);
  EXPECT_EQ(heard.size(), 1u) << "the keyboard has the paddle";
  pointer.PointAt(0);
  Play(2'000'000);
  EXPECT_EQ(Centre(), 35);
}

TEST_F(PointerPaddleKeys, AKeyRepeatForgottenMeanwhileIsTakenUpAgain) {
  pointer.SetEnabled(true);
  pointer.OnMoment(Moment::Game, state, now);
  pointer.PointAt(639);
  Play(kFrameMicroseconds);
  keys.Forget();  // the window lost the keyboard for a moment
  Play(2'000'000);
  EXPECT_EQ(Centre(), 485);
}

}  // namespace
}  // namespace zizuvu
