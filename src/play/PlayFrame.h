#pragma once

namespace zizuvu {

struct Game;

// How one play frame ended.
enum class FrameEnd {
  Next,         // the ball is in play: run the next frame
  Lost,         // the ball's top edge went below row 330
  Cleared,      // the level's last brick was scored; Level is one higher
  DemoStopped,  // a key is waiting in a demo; Ships is 0 and the key is unread
};

// Puts ball and paddle at their starting places and draws them.
void ServeBall(Game& game);

// One pass of the play loop: controls, erase, collisions, motion, draw,
// trap barrier, level test, stuck-ball kick and loss test.
FrameEnd PlayFrame(Game& game);

// The ball is gone: a ship is taken, ball and paddle erased, the sound played.
void LoseBall(Game& game);

}  // namespace zizuvu
