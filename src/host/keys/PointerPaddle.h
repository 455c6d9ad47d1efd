#pragma once

#include <cstdint>
#include <optional>

#include "host/keys/KeyQueue.h"
#include "platform/Moment.h"

namespace zizuvu {

struct GameState;

enum class PaddleKey : std::uint8_t { None, Left, Right };

// The arrow key that brings the paddle toward `column` of the picture (0..639)
// from `paddleX`, the paddle's left edge as the game keeps it. The paddle is
// 61 pixels wide and moves in steps of 30, so it rests once its centre is
// within half a step of the column; at its end on that side no key moves it.
PaddleKey PaddleKeyToward(int column, int paddleX);

// The paddle following a pointer (a mouse, a finger): at each play frame of a
// game it holds Left or Right in the key queue, as a held arrow key would,
// and lets go once the paddle is there. It reads where the paddle is and
// never moves it itself, so the game sees only its own keys.
class PointerPaddle {
 public:
  // What holds the key for the repeat, clear of every scan code and of the
  // game controller's ids.
  static constexpr int kHolder = 1200;

  explicit PointerPaddle(KeyQueue& keys) : keys_(keys) {}

  // Off, it lets go and follows nothing.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // The pointer is over `column` of the picture: the paddle follows it.
  void PointAt(int column);
  // The pointer went (a finger lifted, the window left), or a key of the
  // keyboard took the paddle: it lets go until the pointer moves again.
  void Leave();

  // The game's moments: at each frame of a game the key toward the pointer
  // is held (`now`: the virtual time, for the repeat).
  void OnMoment(Moment moment, const GameState& state, std::uint64_t now);
  // A game is being played: its frames have begun, and neither the game's
  // own pause, the name entry, the title nor a demo came since.
  bool Playing() const { return playing_; }

 private:
  void Hold(PaddleKey key, std::uint64_t now);

  KeyQueue& keys_;
  bool enabled_ = false;
  bool inGame_ = false;
  bool playing_ = false;
  std::optional<int> column_;
  PaddleKey held_ = PaddleKey::None;
};

}  // namespace zizuvu
