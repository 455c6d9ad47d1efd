#include "game/Game.h"
#include "highscore/HighScoreTable.h"
#include "highscore/HighScores.h"

namespace zizuvu {

// Puts Score into the table above the first entry it beats, has the player
// name it and rewrites HIGH.DAT. Equal scores keep the older entry higher.
void CheckHighScore(Game& game) {
  GameState& state = game.state;
  const std::int32_t score = state.Score;
  state.I = static_cast<std::int16_t>(HighScorePlace(state.HighScores, score));
  if (state.I > kHighRecordCount) return;

  // Whole entries move, the bytes after each name with them; entry 11 takes
  // the old entry 10 and is never saved.
  MakeRoomAt(state.HighScores, state.I);
  HighScoreEntry& entry = state.HighScores[state.I];
  entry.Score = score;
  entry.Name[0] = 0;  // the characters stay: the new name overwrites them from the front

  EnterName(game);
  SaveHighScores(game);
}

}  // namespace zizuvu
