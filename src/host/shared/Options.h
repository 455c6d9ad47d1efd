#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zizuvu {

enum class ScaleMode { Sharp, Integer, Stretch };

// The program's command line (see README.md).
struct Options {
  bool headless = false;
  std::string directory;              // -C / --dir
  std::optional<std::uint32_t> seed;  // --seed
  int framesPerSecond = 120;          // --fps
  std::string keysFile;               // --keys ("-" for standard input)
  double maxSeconds = 3600;           // --max-seconds (headless)
  bool maxSecondsGiven = false;
  std::string screenshotFile;        // --screenshot
  std::string speakerLogFile;        // --speaker-log
  std::string wavFile;               // --wav
  std::string traceFile;             // --trace
  std::uint32_t traceMoments = ~0u;  // --trace-moments: bit 1 << Moment for each kept
  std::string recordFile;            // --record (window or headless)
  // --verify FILE...
  std::vector<std::string> verifyFiles;
  int jobs = 0;  // -j / --jobs; 0: one for each processor
  // Window host only.
  bool fullscreen = false;                 // --fullscreen
  ScaleMode scaleMode = ScaleMode::Sharp;  // --scale-mode
  int volume = 100;                        // --volume 0..100
  bool mute = false;                       // --mute
  bool focusPause = true;                  // --no-focus-pause turns it off
  // Where F12 screenshots go when the game runs in the data directory.
  std::string screenshotDirectory;
};

}  // namespace zizuvu
