#include <algorithm>

#include "game/Game.h"
#include "highscore/HighFile.h"
#include "highscore/HighScoreRecord.h"
#include "highscore/HighScoreTable.h"
#include "highscore/HighScores.h"

namespace zizuvu {

namespace {

void Check(Game& game, const FileStatus& status) {
  if (status) HighFileError(game.machine, *status);
}

// Another game may have saved since this one read HIGH.DAT (last rename
// would win and its entry would be lost): the new entry, HighScores[I], then
// goes into the table the file holds now, by the same rule, and that table
// is the one saved and shown.
void TakeInOtherSaves(GameState& state, FileReplacement& file) {
  if (state.I < 1 || state.I > kHighRecordCount) return;
  HighFileBytes now;
  if (file.ReadCurrent(now) < now.size()) return;

  // The table as read: the new entry taken out, the rest moved back up.
  HighScoreTable asRead = state.HighScores;
  std::copy(state.HighScores.begin() + state.I + 1, state.HighScores.end(),
            asRead.begin() + state.I);
  if (FormatHighScoreFile(asRead) == now) return;

  const HighScoreEntry entry = state.HighScores[state.I];
  ParseHighScoreFile(now, state.HighScores);
  state.I = static_cast<std::int16_t>(HighScorePlace(state.HighScores, entry.Score));
  if (state.I > kHighRecordCount) return;
  MakeRoomAt(state.HighScores, state.I);
  state.HighScores[state.I] = entry;
}

}  // namespace

// Rewrites HIGH.DAT from HighScores[1..10], record by record, through the
// machine's disk: the old file stays whole until the new one replaces it.
void SaveHighScores(Game& game) {
  FileReplacement file(game.machine.files, kHighFileName);
  TakeInOtherSaves(game.state, file);
  Check(game, file.Create());
  for (int k = 1; k <= kHighRecordCount; ++k) {
    Check(game, file.Write(FormatHighScoreRecord(game.state.HighScores[k])));
  }
  Check(game, file.Finish());
  game.machine.Signal(Moment::Saved);
}

}  // namespace zizuvu
