#include "host/start/RunStart.h"

#include <chrono>
#include <ctime>

#include "host/keys/LoadKeyScript.h"
#include "host/options/ExitCodes.h"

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

std::uint32_t ChooseSeed(const Options& options) {
  return options.seed ? *options.seed : SeedFromTimeOfDay();
}

int PrepareRun(const Options& options, RunStart& start, std::string& error) {
  start.seed = ChooseSeed(options);
  start.script.reset();
  if (!options.keysFile.empty() && !LoadKeyScript(options.keysFile, start.script.emplace(), error))
    return exit_code::kUsage;
  return 0;
}

}  // namespace zizuvu
