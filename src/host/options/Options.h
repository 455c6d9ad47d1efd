#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/options/WindowSettings.h"

namespace zizuvu {

// How long a headless run waits without --max-seconds, in seconds of virtual time.
inline constexpr double kDefaultMaxSeconds = 3600;

// The program's command line as given (see README.md and OptionTable.cpp),
// and nothing worked out at run time: the seed a run chooses without --seed
// is in RunStart, the window's resolved settings in WindowConfig. A desktop
// session alone adds to it where the run keeps its files.
struct Options {
  bool headless = false;
  std::string directory;              // -C / --dir
  std::optional<std::uint32_t> seed;  // --seed
  int framesPerSecond = 120;          // --fps
  std::string keysFile;               // --keys ("-" for standard input)
  std::optional<double> maxSeconds;   // --max-seconds (headless, --verify)
  std::string screenshotFile;         // --screenshot
  std::string speakerLogFile;         // --speaker-log
  std::string wavFile;                // --wav
  std::string traceFile;              // --trace
  std::uint32_t traceMoments = ~0u;   // --trace-moments: bit 1 << Moment for each kept
  std::string recordFile;             // --record (window or headless)
  // The files of --verify FILE... and --submit URL FILE...
  std::vector<std::string> recordingFiles;
  std::string submitUrl;  // --submit
  int jobs = 0;           // -j / --jobs; 0: one for each processor
  // The window's options, unset where not given: the settings file lies
  // under them.
  WindowSettings window;
  // Set by a desktop session when no directory can keep HIGH.DAT: the table
  // the run plays from memory, never written to disk.
  std::optional<std::vector<std::uint8_t>> tableInMemory;
};

}  // namespace zizuvu
