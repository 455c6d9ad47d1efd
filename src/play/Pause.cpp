#include "game/Game.h"
#include "platform/KeyCodes.h"
#include "play/Play.h"

namespace zizuvu {

void Pause(Game& game) {
  GameState& s = game.state;
  game.graph.GetImage(100, 100, 200, 200, s.PauseBackground);
  game.graph.PutImage(100, 100, s.PauseImage, CopyPut);
  WaitPauseKey(game);
  game.graph.PutImage(100, 100, s.PauseBackground, CopyPut);
}

void WaitPauseKey(Game& game) {
  GameState& s = game.state;
  game.machine.Signal(Moment::Pause);
  // The original polls the keyboard here; waiting lets the host sleep instead.
  while (!game.console.KeyPressed())
    game.console.WaitForKey();
  s.LastKey = game.console.ReadKey();
  if (s.LastKey == kCtrlTKey) s.Invincible = !s.Invincible;
}

}  // namespace zizuvu
