#include "host/start/RunGame.h"

#include "game/Game.h"
#include "highscore/HighFile.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace zizuvu {

int RunGame(Host& host, const Options& options, std::uint32_t seed,
            const std::function<void(Game&)>& onStart,
            const std::function<void(Game&, int exitCode)>& onEnd) {
  // The program runs in its data directory: main has gone into -C's.
  Machine machine{host, Pacing{options.framesPerSecond}, "."};
  if (options.tableInMemory) {
    machine.files.KeepInMemory(std::string(kHighFileName), *options.tableInMemory);
  }
  Game game{machine, seed};
  int code = 0;
  try {
    if (onStart) onStart(game);
    RunProgram(game);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  if (onEnd) onEnd(game, code);
  return code;
}

}  // namespace zizuvu
