#include "play/PlayFrame.h"

#include <cmath>

#include "game/Game.h"
#include "play/Play.h"
#include "play/ToPixel.h"

namespace zizuvu {
namespace {

bool IsTrapLevel(std::int16_t level) {
  return level == 5 || level == 11 || level == 15;
}

}  // namespace

FrameEnd PlayFrame(Game& game) {
  GameState& s = game.state;
  // Every frame, the one that ends the level or the demo too, holds its pace
  // here; the host takes its keys here as well, just before they are polled.
  game.machine.PacePoint(Pace::Frame);

  if (s.DemoMode) {
    if (s.PaddleX + 30 < s.BallX) MovePaddleRight(game);
    if (s.PaddleX > s.BallX) MovePaddleLeft(game);
    if (game.console.KeyPressed()) {
      s.Ships = 0;
      return FrameEnd::DemoStopped;
    }
  } else if (game.console.KeyPressed()) {
    HandleKey(game);
  }

  game.graph.PutImage(s.BallX, s.BallY, s.BallImage, XORPut);
  Collide(game);

  s.VelX = s.VelX + s.VelX / 100;
  s.VelY = s.VelY + s.VelY / 100;
  if (std::fabs(s.VelX) > s.SpeedLimit) s.VelX = s.VelX - s.VelX / 50;
  if (std::fabs(s.VelY) > s.SpeedLimit) s.VelY = s.VelY - s.VelY / 50;

  s.PosX = s.PosX + s.VelX;
  s.BallX = ToPixel(s.PosX);
  s.PosY = s.PosY + s.VelY;
  s.BallY = ToPixel(s.PosY);
  game.graph.PutImage(s.BallX, s.BallY, s.BallImage, XORPut);

  // The trap barrier shuts the ball in with the bricks once it has risen
  // above the band; the pixel test keeps it from being drawn twice.
  if (IsTrapLevel(s.Level) && s.BallY < 150 && game.graph.GetPixel(20, 175) != 15) {
    game.graph.SetColor(15);
    for (int y = 171; y <= 177; ++y)
      game.graph.Line(10, y, 500, y);
  }

  // The level is cleared when Score / 36 equals Level in reals, which for
  // integers this small is exactly Score == 36 * Level: no division needed.
  if (s.Score == 36 * s.Level) {
    s.Level = static_cast<std::int16_t>(s.Level + 1);
    game.machine.Signal(Moment::Cleared);
    return FrameEnd::Cleared;
  }

  s.IdleFrames = static_cast<std::int16_t>(s.IdleFrames + 1);
  if (s.IdleFrames > 15000) {
    s.VelX = std::fabs(2 * s.VelX);
    s.IdleFrames = 0;
  }

  game.machine.Signal(Moment::Frame);
  return s.BallY <= 330 ? FrameEnd::Next : FrameEnd::Lost;
}

}  // namespace zizuvu
