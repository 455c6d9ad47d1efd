#include "host/headless/RunHeadless.h"

#include <iostream>
#include <optional>
#include <string>

#include "host/headless/AutomationHost.h"
#include "host/output/OutputCheck.h"
#include "host/shared/ExitCodes.h"
#include "host/shared/LoadKeyScript.h"
#include "host/shared/RunGame.h"

namespace zizuvu {

int RunHeadless(const Options& given) {
  // A recording names its seed, so the seed is chosen before the start.
  Options options = given;
  if (!options.seed) options.seed = SeedFromTimeOfDay();
  std::string error;
  std::optional<KeyScript> script;
  if (!options.keysFile.empty()) {
    script.emplace();
    if (!LoadKeyScript(options.keysFile, *script, error)) {
      std::cerr << "zizuvu: " << error << "\n";
      return exit_code::kUsage;
    }
  }
  if (const int code = CheckOutputs(options, script ? &*script : nullptr, error)) {
    std::cerr << "zizuvu: " << error << "\n";
    return code;
  }
  AutomationHost host(options, std::move(script));
  if (!host.OpenOutputs(error)) {
    std::cerr << "zizuvu: " << error << "\n";
    return exit_code::kOutputFailed;
  }
  int code = 0;
  RunGame(
      host, options, [&](Game& game) { host.Start(game); },
      [&](Game& game, int exitCode) { code = host.Finish(game, exitCode); });
  return code;
}

}  // namespace zizuvu
