/*
 * Turns waiting keys into pauses and paddle moves, one key per HandleKey call; the demo uses the
 * same moves.
 */
#include "game/Game.h"
#include "platform/KeyCodes.h"
#include "play/Play.h"

namespace zizuvu {

void FlushKeys(Game& game) {
  while (game.console.KeyPressed())
    game.console.ReadKey();
}

void HandleKey(Game& game) {
  GameState& s = game.state;
  s.LastKey = game.console.ReadKey();
  if (s.LastKey == kEscKey) Pause(game);
  // Pause leaves the key that ended it in LastKey, so an arrow pressed there still moves the
  // paddle.
  if (s.LastKey == kExtendedKey) {
    s.LastKey = game.console.ReadKey();
    if (s.LastKey == kRightArrowScan) {
      MovePaddleRight(game);
    } else if (s.LastKey == kLeftArrowScan) {
      MovePaddleLeft(game);
    }
  }
}

void MovePaddleRight(Game& game) {
  GameState& s = game.state;
  // XOR drawing twice at one place restores the pixels: this call erases, the last one redraws.
  game.graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
  // From 155, steps of 30 reach 425, then stop at 455.
  if (s.PaddleX < 430) s.PaddleX = static_cast<std::int16_t>(s.PaddleX + 30);
  game.graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
}

void MovePaddleLeft(Game& game) {
  GameState& s = game.state;
  game.graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
  // From 155 the steps reach 35, then stop at 5.
  if (s.PaddleX > 15) s.PaddleX = static_cast<std::int16_t>(s.PaddleX - 30);
  game.graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
}

}  // namespace zizuvu
