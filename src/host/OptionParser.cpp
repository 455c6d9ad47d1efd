/*
 * Turns the command line into Options and a Request. ParseOptions walks the arguments, splits off
 * a value joined with '=', and asks TakesValue whether the option needs one; TakeValue then checks
 * and stores it, while plain flags are set in the loop. Values are stored as they are met, so a
 * repeated option keeps its last value and a failure leaves the earlier ones applied.
 */
#include "host/OptionParser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace zizuvu {

namespace {

// The ranges and defaults are repeated here by hand, so a change to the checks in TakeValue needs
// the same change in this text.
constexpr std::string_view kHelp =
    R"(Usage: zizuvu [OPTION]...
Plays ZIZUVU, the brick-breaking game, in a window, or without one for
recordings and tests.

  -C, --dir DIR          run in DIR: HIGH.DAT and every relative file name of
                         the other options and of the key script are taken
                         from there
      --seed N           seed the random generator with N (0..4294967295)
                         instead of the time of day
      --fps N            play frames per second of virtual time (default 120)
      --keys FILE        type the keys of a key script (FILE "-" reads
                         standard input)
      --headless         no window and no sound device: virtual time runs as
                         fast as the machine allows
      --max-seconds S    headless: give up after S seconds of virtual time
                         (default 3600), exit code 124
      --screenshot FILE  at the end of the run, write the screen as a
                         640 x 350 PNG
      --speaker-log FILE write every speaker change: "<t_us> <Hz>" or
                         "<t_us> off"
      --wav FILE         write the speaker's sound as 16-bit mono 48000 Hz WAV
      --trace FILE       write one JSON object per line for each moment
      --fullscreen       window: start full screen
      --scale-mode MODE  window: sharp (default), integer or stretch
      --volume N         window: speaker volume 0..100 (default 100)
      --mute             window: start with the sound off (Ctrl+F8 turns it on)
      --record FILE      window: write the keys played as a key script
      --no-focus-pause   window: keep running when the window loses focus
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

Exit codes: the game's own (0, 1, 203, 255, run-time errors); 64 for a bad
command line or key script; 74 when a headless run could not write an output
file; 124 when a headless run gave up waiting.
)";

// A whole decimal number in [low, high].
std::optional<long long> ParseInteger(std::string_view text, long long low, long long high) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  long long value = 0;
  for (const char ch : text) {
    // Digits only: a sign is refused here, so -5 fails before the range is looked at.
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> ParsePositiveReal(std::string_view text) {
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (copy.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  const double value = std::strtod(copy.c_str(), &end);
  // The end pointer refuses trailing text, as in 5s. strtod also accepts inf and nan, which
  // isfinite turns away; nan would pass the comparison with 0.
  if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(value) || value <= 0) {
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

// For example: bad value '0' for --fps (a whole number 1..100000).
std::string BadValue(std::string_view option, std::string_view value, std::string_view wanted) {
  return "bad value '" + std::string(value) + "' for " + std::string(option) + " (" +
         std::string(wanted) + ")";
}

// Applies one option that takes a value; false with `error` set when bad.
bool TakeValue(std::string_view name, std::string_view value, Options& options,
               std::string& error) {
  // The name arrives as the user typed it, so a message repeats whichever of the two spellings was
  // used.
  if (name == "-C" || name == "--dir") {
    if (value.empty()) {
      error = BadValue(name, value, "a directory");
      return false;
    }
    options.directory = value;
  } else if (name == "--seed") {
    // The range is tested in the wider type, so 4294967296 is refused instead of wrapping to 0 in
    // the cast.
    const auto seed = ParseInteger(value, 0, std::numeric_limits<std::uint32_t>::max());
    if (!seed) {
      error = BadValue(name, value, "a whole number 0..4294967295");
      return false;
    }
    options.seed = static_cast<std::uint32_t>(*seed);
  } else if (name == "--fps") {
    const auto fps = ParseInteger(value, 1, 100000);
    if (!fps) {
      error = BadValue(name, value, "a whole number 1..100000");
      return false;
    }
    options.framesPerSecond = static_cast<int>(*fps);
  } else if (name == "--max-seconds") {
    const auto seconds = ParsePositiveReal(value);
    // The upper bound also protects AutomationHost, which turns the seconds into microseconds: 1e9
    // gives 1e15, well inside 64 bits.
    if (!seconds || *seconds > 1e9) {
      error = BadValue(name, value, "seconds, more than 0");
      return false;
    }
    options.maxSeconds = *seconds;
  } else if (name == "--volume") {
    const auto volume = ParseInteger(value, 0, 100);
    if (!volume) {
      error = BadValue(name, value, "a whole number 0..100");
      return false;
    }
    options.volume = static_cast<int>(*volume);
  } else if (name == "--scale-mode") {
    const auto mode = ParseScaleMode(value);
    if (!mode) {
      error = BadValue(name, value, "sharp, integer or stretch");
      return false;
    }
    options.scaleMode = *mode;
  } else {
    // The last alternative, --record, is taken without a test. An option added to TakesValue but
    // given no branch here would store its value as the record file.
    std::string* file = name == "--keys"          ? &options.keysFile
                        : name == "--screenshot"  ? &options.screenshotFile
                        : name == "--speaker-log" ? &options.speakerLogFile
                        : name == "--wav"         ? &options.wavFile
                        : name == "--trace"       ? &options.traceFile
                                                  : &options.recordFile;
    // An empty name is how AutomationHost recognises an output that was not asked for, so --wav=
    // is refused rather than quietly ignored.
    if (value.empty()) {
      error = BadValue(name, value, "a file name");
      return false;
    }
    *file = value;
  }
  return true;
}

bool TakesValue(std::string_view name) {
  // Must list every option that TakeValue handles; one left out is treated as a flag and rejected
  // as unknown.
  for (const std::string_view option :
       {"-C", "--dir", "--seed", "--fps", "--keys", "--max-seconds", "--screenshot",
        "--speaker-log", "--wav", "--trace", "--scale-mode", "--volume", "--record"}) {
    if (name == option) return true;
  }
  return false;
}

}  // namespace

std::string_view HelpText() {
  return kHelp;
}

bool ParseOptions(std::span<const std::string_view> args, Options& options, Request& request,
                  std::string& error) {
  // Stays Run unless help or the version is asked for.
  request = Request::Run;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inlineValue;
    // Only long options are split: -C=DIR is looked up whole and is unknown.
    if (name.starts_with("--")) {
      // Splits at the first '=', so --keys=a=b names the file a=b.
      if (const auto equals = name.find('='); equals != std::string_view::npos) {
        inlineValue = name.substr(equals + 1);
        name = name.substr(0, equals);
      }
    }
    if (TakesValue(name)) {
      std::string_view value;
      // An empty joined value still counts as given, so --seed= does not take the next argument
      // but fails in TakeValue.
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like: --keys --mute names a file called
        // --mute. Moving i on keeps it from being read again as an option.
        value = args[++i];
      } else {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      if (!TakeValue(name, value, options, error)) return false;
      continue;
    }
    // A flag with a joined value, such as --mute=1, is refused here. Unknown options written with
    // '=' also end here, with the same message.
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
      // Parsing goes on after this, so a bad option later in the line still fails.
      request = Request::Help;
    } else if (name == "--version") {
      // Help wins over the version in either order.
      if (request != Request::Help) request = Request::Version;
    } else {
      // Plain words end here as well, since the program takes no arguments besides options and
      // their values.
      error = "unknown option '" + std::string(args[i]) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace zizuvu
