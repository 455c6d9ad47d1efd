#include "host/shared/RunGame.h"

#include <chrono>
#include <ctime>

#include "game/Game.h"
#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "program/Program.h"

namespace zizuvu {

std::uint32_t SeedFromTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  return static_cast<std::uint32_t>(local.tm_hour) << 24 |
         static_cast<std::uint32_t>(local.tm_min) << 16 |
         static_cast<std::uint32_t>(local.tm_sec) << 8 | static_cast<std::uint32_t>(hundredths);
}

int RunGame(Host& host, const Options& options, const std::function<void(Game&)>& onStart,
            const std::function<void(Game&, int exitCode)>& onEnd) {
  // The program runs in its data directory: main has gone into -C's.
  Machine machine{host, Pacing{options.framesPerSecond}, "."};
  Game game{machine, options.seed ? *options.seed : SeedFromTimeOfDay()};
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
