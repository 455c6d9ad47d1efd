#include "host/headless/RunHeadless.h"

#include <iostream>
#include <string>

#include "host/headless/AutomationHost.h"
#include "host/options/ExitCodes.h"
#include "host/output/OutputCheck.h"
#include "host/start/RunGame.h"

namespace zizuvu {

int RunHeadless(const Options& options) {
  RunStart start;
  std::string error;
  if (const int code = PrepareNativeRun(options, start, error)) {
    std::cerr << "zizuvu: " << error << "\n";
    return code;
  }
  // Taken before `start` is moved into the host, as RunGame needs the seed too.
  const std::uint32_t seed = start.seed;
  AutomationHost host(options, std::move(start));
  if (!host.OpenOutputs(error)) {
    std::cerr << "zizuvu: " << error << "\n";
    return exit_code::kOutputFailed;
  }
  int code = 0;
  // The exit code comes back through the second callback, where Finish may replace the game's own.
  RunGame(
      host, options, seed, [&](Game& game) { host.Start(game); },
      [&](Game& game, int exitCode) { code = host.Finish(game, exitCode); });
  return code;
}

}  // namespace zizuvu
