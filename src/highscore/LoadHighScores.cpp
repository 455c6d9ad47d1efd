#include <fcntl.h>

#include <cerrno>

#include "game/Game.h"
#include "highscore/HighFile.h"
#include "highscore/HighScoreRecord.h"
#include "highscore/HighScores.h"

namespace zizuvu {

// Reads the ten records of HIGH.DAT into HighScores[1..10]. The file must
// exist and be open for reading and writing; the game never creates it.
void LoadHighScores(Game& game) {
  FileDescriptor file(open(FindHighFile().c_str(), O_RDWR | O_CLOEXEC));
  if (!file.IsOpen()) {
    game.graph.RestoreCrtMode();
    game.machine.Stop("No Highscore file found", 0);
  }
  for (int i = 1; i <= kHighRecordCount; ++i) {
    HighRecord record;
    const long got = ReadFully(file.Get(), record.data(), kHighRecordSize);
    if (got < 0) RunError(game.machine, errno, kLoadReadPlace);
    if (got < kHighRecordSize) RunError(game.machine, 100, kLoadReadPlace);
    game.state.HighScores[i] = ParseHighScoreRecord(record);
  }
  if (const int error = file.Close()) RunError(game.machine, error, kLoadClosePlace);
}

}  // namespace zizuvu
