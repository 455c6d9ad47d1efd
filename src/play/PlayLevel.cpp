/*
 * Serves balls until the ships run out, the level is cleared or the demo is stopped.
 */
#include "game/Game.h"
#include "highscore/HighScores.h"
#include "play/Play.h"
#include "play/PlayFrame.h"

namespace zizuvu {

void PlayLevel(Game& game) {
  while (game.state.Ships > 0) {
    ServeBall(game);
    for (;;) {
      const FrameEnd end = PlayFrame(game);
      // Both ends skip LoseBall and the high-score check.
      if (end == FrameEnd::Cleared || end == FrameEnd::DemoStopped) return;
      if (end == FrameEnd::Lost) break;
    }
    LoseBall(game);
  }
  CheckHighScore(game);
}

}  // namespace zizuvu
