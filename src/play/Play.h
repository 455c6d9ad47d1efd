#pragma once

namespace zizuvu {

struct Game;

// One level's play, from serve to cleared level or lost game.
void PlayLevel(Game& game);

// Collision by reading pixels around the ball.
void Collide(Game& game);
void BrickHit(Game& game);
void OneWayBarrier(Game& game);

// Paddle, keyboard and pause.
void FlushKeys(Game& game);
void HandleKey(Game& game);
void MovePaddleRight(Game& game);
void MovePaddleLeft(Game& game);
void Pause(Game& game);
void WaitPauseKey(Game& game);

}  // namespace zizuvu
