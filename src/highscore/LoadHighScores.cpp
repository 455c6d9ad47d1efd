#include "game/Game.h"
#include "highscore/HighFile.h"
#include "highscore/HighScoreTable.h"
#include "highscore/HighScores.h"

namespace zizuvu {

// Reads the ten records of HIGH.DAT into HighScores[1..10]. The game never
// creates the file: without one (or with something that is not a regular
// file under its name) the program ends.
void LoadHighScores(Game& game) {
  HighFileBytes file;
  const FileRead read = game.machine.files.Read(kHighFileName, file);
  if (!read.found) {
    game.graph.RestoreCrtMode();
    game.machine.Stop("No Highscore file found", 0);
  }
  if (read.status && read.status->step == FileStep::Read) HighFileError(game.machine, *read.status);
  if (read.count < file.size()) RunError(game.machine, 100, kLoadReadPlace);
  if (read.status) HighFileError(game.machine, *read.status);
  ParseHighScoreFile(file, game.state.HighScores);
}

}  // namespace zizuvu
