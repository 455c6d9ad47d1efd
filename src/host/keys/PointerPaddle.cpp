#include "host/keys/PointerPaddle.h"

#include "game/GameState.h"

namespace zizuvu {

namespace {

constexpr Key kLeft = Key::Extended(75), kRight = Key::Extended(77);

// The paddle as the game draws and moves it.
constexpr int kHalfWidth = 30;
constexpr int kStep = 30;
constexpr int kRightmostMoving = 430;  // it moves right only from left of this
constexpr int kLeftmostMoving = 15;    // and left only from right of this

}  // namespace

PaddleKey PaddleKeyToward(int column, int paddleX) {
  const int centre = paddleX + kHalfWidth;
  if (column > centre + kStep / 2 && paddleX < kRightmostMoving) return PaddleKey::Right;
  if (column < centre - kStep / 2 && paddleX > kLeftmostMoving) return PaddleKey::Left;
  return PaddleKey::None;
}

void PointerPaddle::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) Leave();
}

void PointerPaddle::PointAt(int column) {
  column_ = column;
}

void PointerPaddle::Leave() {
  column_.reset();
  Hold(PaddleKey::None, 0);
}

void PointerPaddle::OnMoment(Moment moment, const GameState& state, std::uint64_t now) {
  switch (moment) {
    case Moment::Game:
      inGame_ = true;
      break;
    case Moment::Demo:
    case Moment::Title:
    case Moment::Name:
      inGame_ = false;
      playing_ = false;
      break;
    case Moment::Pause:
      playing_ = false;
      break;
    case Moment::Frame:
      playing_ = inGame_ && !state.DemoMode;
      break;
    default:
      break;
  }
  const bool following = enabled_ && column_ && playing_;
  if (moment == Moment::Frame) {
    Hold(following ? PaddleKeyToward(*column_, state.PaddleX) : PaddleKey::None, now);
  } else if (!following || (moment != Moment::Brick && moment != Moment::Bounce)) {
    // Between frames the key stays held; a ball lost, a level cleared or
    // the game's end lets it go.
    Hold(PaddleKey::None, now);
  }
}

void PointerPaddle::Hold(PaddleKey key, std::uint64_t now) {
  // The keyboard or a pause may have taken the repeat meanwhile.
  if (key == held_ && (key == PaddleKey::None || keys_.Holds(kHolder))) return;
  if (held_ != PaddleKey::None) keys_.Release(kHolder);
  held_ = key;
  if (key != PaddleKey::None) keys_.Press(key == PaddleKey::Left ? kLeft : kRight, kHolder, now);
}

}  // namespace zizuvu
