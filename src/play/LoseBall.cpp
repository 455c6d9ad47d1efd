/*
 * Settles the ship count, clears the moving images, then alternates two tones for 300 ms.
 */
#include "game/Game.h"
#include "play/PlayFrame.h"

namespace zizuvu {

void LoseBall(Game& game) {
  GameState& s = game.state;
  s.Ships = static_cast<std::int16_t>(s.Ships - 1);
  if (s.Invincible) s.Ships = static_cast<std::int16_t>(s.Ships + 1);
  // XOR erases only at the place last drawn, so this must happen before ServeBall resets the
  // positions.
  game.graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
  game.graph.PutImage(s.BallX, s.BallY, s.BallImage, XORPut);
  for (int i = 0; i < 10; ++i) {
    game.console.Sound(100);
    game.console.Delay(15);
    game.console.Sound(200);
    game.console.Delay(15);
  }
  game.console.NoSound();
  game.machine.Signal(Moment::Lost);
}

}  // namespace zizuvu
