#include "game/Game.h"
#include "play/Play.h"
#include "play/PlayFrame.h"
#include "playfield/Playfield.h"

namespace zizuvu {

void ServeBall(Game& game) {
  GameState& s = game.state;
  // The ball is drawn ten rows below where its position starts: the first
  // frame erases it there and draws it at row 251. This is how the original behaves.
  s.BallX = 100;
  s.BallY = 260;
  s.VelX = 0.7;
  s.VelY = 0.5;
  s.PosY = 250.0;
  s.PosX = 100.0;
  s.PaddleY = static_cast<std::int16_t>(s.MaxY - 40);
  s.PaddleX = 155;
  game.graph.PutImage(s.PaddleX, s.PaddleY, s.PaddleImage, XORPut);
  game.graph.PutImage(s.BallX, s.BallY, s.BallImage, XORPut);
  DrawStatusPanel(game);
  FlushKeys(game);
  if (s.DemoMode) DrawDemoLabel(game);
  game.machine.Signal(Moment::Serve);
}

}  // namespace zizuvu
