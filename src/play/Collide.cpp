#include <array>

#include "game/Game.h"
#include "play/Play.h"
#include "playfield/Playfield.h"

namespace zizuvu {
namespace {

constexpr int kBrick = 12;
constexpr int kBarrier = 9;
constexpr int kSolid = 15;

struct Offset {
  int dx, dy;
};

// The six brick probes, one pixel outside the ball's 11 x 11 box: the four
// corners, then the middle row of each side. The last one on a brick wins.
constexpr std::array<Offset, 6> kBrickProbes{{
    {-1, -1},
    {11, -1},
    {-1, 11},
    {11, 11},
    {-1, 5},
    {11, 5},
}};

void Negate(double& velocity) {
  velocity = -velocity;
}

}  // namespace

void BrickHit(Game& game) {
  GameState& s = game.state;
  std::int16_t probe = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  for (int i = 0; i < 6; ++i) {
    const int px = s.BallX + kBrickProbes[i].dx;
    const int py = s.BallY + kBrickProbes[i].dy;
    if (game.graph.GetPixel(px, py) == kBrick) {
      probe = static_cast<std::int16_t>(i + 1);
      x = static_cast<std::int16_t>(px);
      y = static_cast<std::int16_t>(py);
    }
  }
  if (probe == 0) return;

  // A corner turns the ball vertically, a side horizontally.
  double& velocity = probe <= 4 ? s.VelY : s.VelX;
  Negate(velocity);

  // The cell is found without the bricks' 15-pixel offset from the multiples
  // of 50, so a probe in a brick's left 15 columns finds its left neighbour.
  std::int16_t column = static_cast<std::int16_t>(x / 50);
  if (column == 0) column = 1;
  std::int16_t row = static_cast<std::int16_t>(y / 25);
  if (row == 0) row = 1;

  if (game.graph.GetPixel(50 * column - 14, 25 * row + 1) == 0) {
    Negate(velocity);  // no brick in that cell: the ball goes on
    return;
  }
  game.graph.PutImage(50 * column - 15, 25 * row, s.BrickImage, XORPut);
  game.console.Sound(999);
  s.Score = static_cast<std::int16_t>(s.Score + 1);
  s.IdleFrames = 0;
  DrawScore(game);
  game.console.NoSound();
  game.machine.Signal(Moment::Brick);
}

void OneWayBarrier(Game& game) {
  GameState& s = game.state;
  if (game.graph.GetPixel(s.BallX + 3, s.BallY - 3) == kBarrier && s.VelY < 0) Negate(s.VelY);
}

void Collide(Game& game) {
  GameState& s = game.state;
  BrickHit(game);
  const double velX = s.VelX;
  const double velY = s.VelY;
  OneWayBarrier(game);

  if (s.VelX < 0) {
    if (game.graph.GetPixel(s.BallX - 3, s.BallY) == kSolid) Negate(s.VelX);
  } else if (s.VelX > 0) {
    if (game.graph.GetPixel(s.BallX + 13, s.BallY) == kSolid) Negate(s.VelX);
  }
  if (s.VelY < 0) {
    if (game.graph.GetPixel(s.BallX + 3, s.BallY - 7) == kSolid) Negate(s.VelY);
  } else if (s.VelY > 0) {
    if (game.graph.GetPixel(s.BallX + 3, s.BallY + 13) == kSolid) Negate(s.VelY);
  }

  const bool turnedX = s.VelX != velX;
  const bool turnedY = s.VelY != velY;
  if (turnedX) game.console.Sound(500);
  if (turnedY) game.console.Sound(500);

  // Any vertical turn low on the playfield counts as the paddle: the ball is
  // pushed half a pixel per frame away from the paddle's middle.
  if (turnedY && s.BallY > 250) {
    if (s.PaddleX + 25 < s.BallX) {
      s.VelX = s.VelX + 0.5;
    } else {
      s.VelX = s.VelX - 0.5;
    }
    s.IdleFrames = 0;
  }
  game.console.NoSound();
  if (turnedX || turnedY) game.machine.Signal(Moment::Bounce);
}

}  // namespace zizuvu
