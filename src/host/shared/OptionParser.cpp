#include "host/shared/OptionParser.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "host/shared/ParseNumber.h"
#include "platform/Moment.h"

namespace zizuvu {

namespace {

constexpr std::string_view kHelp =
    R"(Usage: zizuvu [OPTION]...
Plays ZIZUVU, the brick-breaking game, in a window, or without one for
recordings and tests.

  -C, --dir DIR          run in DIR: HIGH.DAT and every relative file name of
                         the other options and of the key script are taken
                         from there
      --seed N           seed the random generator with N (0..4294967295)
                         instead of the time of day
      --fps N            play frames per second of virtual time (default 120;
                         0 holds no frame back: each takes only the time
                         its work costs, as the original did)
      --keys FILE        type the keys of a key script (FILE "-" reads
                         standard input)
      --headless         no window and no sound device: virtual time runs as
                         fast as the machine allows
      --max-seconds S    headless: give up after S seconds of virtual time
                         (default 3600), exit code 124
      --screenshot FILE  headless: at the end of the run, write the screen as
                         a 640 x 350 PNG
      --speaker-log FILE headless: write every speaker change: "<t_us> <Hz>"
                         or "<t_us> off"
      --wav FILE         headless: write the speaker's sound as 16-bit mono
                         48000 Hz WAV
      --trace FILE       headless: write one JSON object per line for each
                         moment
      --trace-moments LIST  headless: trace only these moments, e.g.
                         serve,lost,saved
      --fullscreen       window: start full screen
      --scale-mode MODE  window: sharp (default), integer or stretch
      --volume N         window: speaker volume 0..100 (default 100)
      --mute             window: start with the sound off (Ctrl+F8 turns it on)
      --record FILE      write the keys played as a key script, with check
                         lines that --verify replays
      --no-focus-pause   window: keep running when the window loses focus
      --verify FILE...   replay each recording headless in a scratch directory
                         and check its end: one line per file, exit 0 when all
                         match, 1 when one does not, 64 for a file that is not
                         a recording
  -j, --jobs N           --verify: replays at a time (default: processors)
      --help             show this help and exit
      --version          show the version and exit

Game keys: Left and Right move the paddle; Esc pauses (any key resumes); S
at the intro's question plays the faster ball; Enter ends a name;
Ctrl+Break ends the program (exit code 255).
Window keys: F1 shows the keys (any key hides them); Ctrl+Q quits (exit code
0); Alt+Enter full screen; F12 screenshot; Ctrl+F8 sound off and on.
Gamepad: D-pad or left stick moves; A is Enter; B and Start are Esc; any
button answers "Press any key".

Files: HIGH.DAT in the current directory, else in $XDG_DATA_HOME/zizuvu
(~/.local/share/zizuvu, first copied from the installed table); settings in
$XDG_CONFIG_HOME/zizuvu/zizuvu.conf (~/.config/zizuvu): scale-mode, volume,
mute, fullscreen, focus-pause as "key = value" lines. The command line wins
over them. --dir and --headless use neither.

Options for the other kind of run are refused. Every output file is a
different file, and none is the key script.

Exit codes: the game's own (0, 1, 203, 255, run-time errors); 1 when no window
can be opened; 64 for a bad command line, key script or input file (nothing is
started); 74 when an output file cannot be made or written (every output is
checked before the game starts; a file whose writing failed is removed); 124
when a headless run gave up waiting.
)";

// strtod rather than from_chars: the browser build's C++ library has no
// from_chars for reals. The program never changes the "C" locale.
std::optional<double> ParsePositiveReal(std::string_view text) {
  if (text.empty() || text.size() > 64 || std::isspace(static_cast<unsigned char>(text[0]))) {
    return std::nullopt;
  }
  const std::string copy(text);
  char* stop = nullptr;
  errno = 0;
  const double value = std::strtod(copy.c_str(), &stop);
  if (errno != 0 || stop != copy.c_str() + copy.size() || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

std::optional<ScaleMode> ParseScaleMode(std::string_view text) {
  if (text == "sharp") return ScaleMode::Sharp;
  if (text == "integer") return ScaleMode::Integer;
  if (text == "stretch") return ScaleMode::Stretch;
  return std::nullopt;
}

// Moment names separated by commas, as bits 1 << Moment.
std::optional<std::uint32_t> ParseMomentList(std::string_view text) {
  std::uint32_t moments = 0;
  while (true) {
    const auto comma = text.find(',');
    Moment moment;
    if (!ParseMoment(text.substr(0, comma), moment)) return std::nullopt;
    moments |= 1u << static_cast<int>(moment);
    if (comma == std::string_view::npos) return moments;
    text.remove_prefix(comma + 1);
  }
}

std::string BadValue(std::string_view option, std::string_view value, std::string_view wanted) {
  return "bad value '" + std::string(value) + "' for " + std::string(option) + " (" +
         std::string(wanted) + ")";
}

// Applies one option that takes a value; false with `error` set when bad.
bool TakeValue(std::string_view name, std::string_view value, Options& options,
               std::string& error) {
  if (name == "-C" || name == "--dir") {
    if (value.empty()) {
      error = BadValue(name, value, "a directory");
      return false;
    }
    options.directory = value;
  } else if (name == "--seed") {
    const auto seed =
        ParseWholeNumber<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
    if (!seed) {
      error = BadValue(name, value, "a whole number 0..4294967295");
      return false;
    }
    options.seed = *seed;
  } else if (name == "--fps") {
    const auto fps = ParseWholeNumber(value, 0, 100000);
    if (!fps) {
      error = BadValue(name, value, "a whole number 0..100000");
      return false;
    }
    options.framesPerSecond = *fps;
  } else if (name == "--max-seconds") {
    const auto seconds = ParsePositiveReal(value);
    if (!seconds || *seconds > 1e9) {
      error = BadValue(name, value, "seconds, more than 0");
      return false;
    }
    options.maxSeconds = *seconds;
    options.maxSecondsGiven = true;
  } else if (name == "-j" || name == "--jobs") {
    const auto jobs = ParseWholeNumber(value, 1, 1024);
    if (!jobs) {
      error = BadValue(name, value, "a whole number 1..1024");
      return false;
    }
    options.jobs = static_cast<int>(*jobs);
  } else if (name == "--trace-moments") {
    const auto moments = ParseMomentList(value);
    if (!moments) {
      error = BadValue(name, value, "moment names separated by commas");
      return false;
    }
    options.traceMoments = *moments;
  } else if (name == "--volume") {
    const auto volume = ParseWholeNumber(value, 0, 100);
    if (!volume) {
      error = BadValue(name, value, "a whole number 0..100");
      return false;
    }
    options.volume = *volume;
  } else if (name == "--scale-mode") {
    const auto mode = ParseScaleMode(value);
    if (!mode) {
      error = BadValue(name, value, "sharp, integer or stretch");
      return false;
    }
    options.scaleMode = *mode;
  } else {
    std::string* file = name == "--keys"          ? &options.keysFile
                        : name == "--screenshot"  ? &options.screenshotFile
                        : name == "--speaker-log" ? &options.speakerLogFile
                        : name == "--wav"         ? &options.wavFile
                        : name == "--trace"       ? &options.traceFile
                                                  : &options.recordFile;
    if (value.empty()) {
      error = BadValue(name, value, "a file name");
      return false;
    }
    *file = value;
  }
  return true;
}

bool TakesValue(std::string_view name) {
  for (const std::string_view option :
       {"-C", "--dir", "--seed", "--fps", "--keys", "--max-seconds", "--screenshot",
        "--speaker-log", "--wav", "--trace", "--scale-mode", "--volume", "--record", "-j", "--jobs",
        "--trace-moments"}) {
    if (name == option) return true;
  }
  return false;
}

// Which run an option means something to.
enum class Mode { Both, Headless, Window, Verify };

Mode ModeOf(std::string_view name) {
  for (const std::string_view option :
       {"--max-seconds", "--screenshot", "--speaker-log", "--wav", "--trace", "--trace-moments"}) {
    if (name == option) return Mode::Headless;
  }
  for (const std::string_view option :
       {"--fullscreen", "--scale-mode", "--volume", "--mute", "--no-focus-pause"}) {
    if (name == option) return Mode::Window;
  }
  if (name == "-j" || name == "--jobs") return Mode::Verify;
  return Mode::Both;
}

}  // namespace

std::string_view HelpText() {
  return kHelp;
}

bool ParseOptions(std::span<const std::string_view> args, Options& options, Request& request,
                  std::string& error) {
  request = Request::Run;
  std::string_view headlessOnly;  // the first option given that only a headless run uses
  std::string_view windowOnly;    // and the first that only the window uses
  std::string_view verifyOnly;    // and the first that only --verify uses
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    if (name.starts_with("--")) {
      if (const auto equals = name.find('='); equals != std::string_view::npos) {
        inlineValue = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
    }
    const Mode mode = ModeOf(name);
    if (mode == Mode::Headless && headlessOnly.empty()) headlessOnly = name;
    if (mode == Mode::Window && windowOnly.empty()) windowOnly = name;
    if (mode == Mode::Verify && verifyOnly.empty()) verifyOnly = name;
    if (TakesValue(name)) {
      std::string_view value;
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      if (!TakeValue(name, value, options, error)) return false;
      continue;
    }
    if (inlineValue) {
      error = "option " + std::string(name) + " takes no value";
      return false;
    }
    if (name == "--headless") {
      options.headless = true;
    } else if (name == "--fullscreen") {
      options.fullscreen = true;
    } else if (name == "--mute") {
      options.mute = true;
    } else if (name == "--no-focus-pause") {
      options.focusPause = false;
    } else if (name == "--help" || name == "-h") {
      request = Request::Help;
    } else if (name == "--version") {
      if (request != Request::Help) request = Request::Version;
    } else if (name == "--verify") {
      if (request != Request::Help) request = Request::Verify;
    } else if (!name.starts_with('-') && !name.empty()) {
      options.verifyFiles.emplace_back(name);
    } else {
      error = "unknown option '" + std::string(args[i]) + "'";
      return false;
    }
  }
  if (request == Request::Verify && options.verifyFiles.empty()) {
    error = "--verify needs the recordings to verify";
    return false;
  }
  if (request != Request::Verify && request != Request::Help && !options.verifyFiles.empty()) {
    error = "unknown option '" + options.verifyFiles.front() + "'";
    return false;
  }
  if (request != Request::Run) return true;
  if (!verifyOnly.empty()) {
    error = "option " + std::string(verifyOnly) + " works only with --verify";
    return false;
  }
  if (options.headless && !windowOnly.empty()) {
    error = "option " + std::string(windowOnly) + " works only in the window, not with --headless";
    return false;
  }
  if (!options.headless && !headlessOnly.empty()) {
    error = "option " + std::string(headlessOnly) + " works only with --headless";
    return false;
  }
  return true;
}

}  // namespace zizuvu
