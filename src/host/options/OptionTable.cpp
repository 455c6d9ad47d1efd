#include "host/options/OptionTable.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "base/ParseNumber.h"
#include "host/options/HallUrl.h"
#include "host/options/Pace.h"
#include "host/options/PlayerName.h"
#include "platform/Moment.h"

namespace zizuvu {

namespace {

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

// Stores `parsed` in `to` when there is one.
template <typename To, typename Value>
bool Store(const std::optional<Value>& parsed, To& to) {
  if (!parsed) return false;
  to = *parsed;
  return true;
}

// Applies an option whose value is a file or directory name: anything but "".
template <std::string Options::*name>
bool StoreName(std::string_view value, Options& options, Request&) {
  if (value.empty()) return false;
  options.*name = value;
  return true;
}

constexpr std::string_view kFileName = "a file name";

constexpr std::array kOptions{
    OptionSpec{
        .name = "--dir",
        .shortName = "-C",
        .valueName = "DIR",
        .takesValue = true,
        .help = "run in DIR: HIGH.DAT and every relative file name of\n"
                "the other options and of the key script are taken\n"
                "from there",
        .wanted = "a directory",
        .apply = StoreName<&Options::directory>,
    },
    OptionSpec{
        .name = "--seed",
        .valueName = "N",
        .takesValue = true,
        .help = "seed the random generator with N (0..4294967295)\n"
                "instead of the time of day",
        .wanted = "a whole number 0..4294967295",
        .apply =
            [](std::string_view value, Options& options, Request&) {
              return Store(ParseWholeNumber<std::uint32_t>(
                               value, 0, std::numeric_limits<std::uint32_t>::max()),
                           options.seed);
            },
    },
    OptionSpec{
        .name = "--fps",
        .valueName = "N",
        .takesValue = true,
        .help = "play frames per second of virtual time (default 120;\n"
                "0 holds no frame back: each takes only the time\n"
                "its work costs, as the original did)",
        .wanted = "a whole number 0..100000",
        .apply =
            [](std::string_view value, Options& options, Request&) {
              return Store(ParseWholeNumber(value, 0, 100000), options.framesPerSecond);
            },
    },
    OptionSpec{
        .name = "--pace",
        .valueName = "PERCENT",
        .takesValue = true,
        .help = "practice pace: game time runs at PERCENT (50..100,\n"
                "default 100) of real time; a recording notes it",
        .wanted = "a whole number 50..100",
        .apply = [](std::string_view value, Options& options,
                    Request&) { return Store(ParsePace(value), options.window.pace); },
    },
    OptionSpec{
        .name = "--keys",
        .valueName = "FILE",
        .takesValue = true,
        .help = "type the keys of a key script (FILE \"-\" reads\n"
                "standard input)",
        .wanted = kFileName,
        .apply = StoreName<&Options::keysFile>,
    },
    OptionSpec{
        .name = "--headless",
        .help = "no window and no sound device: virtual time runs as\n"
                "fast as the machine allows",
        .apply =
            [](std::string_view, Options& options, Request&) {
              options.headless = true;
              return true;
            },
    },
    OptionSpec{
        .name = "--max-seconds",
        .valueName = "S",
        .takesValue = true,
        .run = RunKind::Headless,
        .help = "headless: give up after S seconds of virtual time\n"
                "(default 3600), exit code 124",
        .wanted = "seconds, more than 0",
        .apply =
            [](std::string_view value, Options& options, Request&) {
              const auto seconds = ParsePositiveReal(value);
              return seconds && *seconds <= 1e9 && Store(seconds, options.maxSeconds);
            },
    },
    OptionSpec{
        .name = "--screenshot",
        .valueName = "FILE",
        .takesValue = true,
        .run = RunKind::Headless,
        .help = "headless: at the end of the run, write the screen as\n"
                "a 640 x 350 PNG",
        .wanted = kFileName,
        .apply = StoreName<&Options::screenshotFile>,
    },
    OptionSpec{
        .name = "--speaker-log",
        .valueName = "FILE",
        .takesValue = true,
        .run = RunKind::Headless,
        .help = "headless: write every speaker change: \"<t_us> <Hz>\"\n"
                "or \"<t_us> off\"",
        .wanted = kFileName,
        .apply = StoreName<&Options::speakerLogFile>,
    },
    OptionSpec{
        .name = "--wav",
        .valueName = "FILE",
        .takesValue = true,
        .run = RunKind::Headless,
        .help = "headless: write the speaker's sound as 16-bit mono\n"
                "48000 Hz WAV",
        .wanted = kFileName,
        .apply = StoreName<&Options::wavFile>,
    },
    OptionSpec{
        .name = "--trace",
        .valueName = "FILE",
        .takesValue = true,
        .run = RunKind::Headless,
        .help = "headless: write one JSON object per line for each\n"
                "moment",
        .wanted = kFileName,
        .apply = StoreName<&Options::traceFile>,
    },
    OptionSpec{
        .name = "--trace-moments",
        .valueName = "LIST",
        .takesValue = true,
        .run = RunKind::Headless,
        .help = "headless: trace only these moments, e.g.\n"
                "serve,lost,saved",
        .wanted = "moment names separated by commas",
        .apply = [](std::string_view value, Options& options,
                    Request&) { return Store(ParseMomentList(value), options.traceMoments); },
    },
    OptionSpec{
        .name = "--fullscreen",
        .run = RunKind::Window,
        .help = "window: start full screen",
        .apply =
            [](std::string_view, Options& options, Request&) {
              options.window.fullscreen = true;
              return true;
            },
    },
    OptionSpec{
        .name = "--scale-mode",
        .valueName = "MODE",
        .takesValue = true,
        .run = RunKind::Window,
        .help = "window: sharp (default), integer or stretch",
        .wanted = "sharp, integer or stretch",
        .apply = [](std::string_view value, Options& options,
                    Request&) { return Store(ParseScaleMode(value), options.window.scaleMode); },
    },
    OptionSpec{
        .name = "--volume",
        .valueName = "N",
        .takesValue = true,
        .run = RunKind::Window,
        .help = "window: speaker volume 0..100 (default 100)",
        .wanted = "a whole number 0..100",
        .apply =
            [](std::string_view value, Options& options, Request&) {
              return Store(ParseWholeNumber(value, 0, 100), options.window.volume);
            },
    },
    OptionSpec{
        .name = "--mute",
        .run = RunKind::Window,
        .help = "window: start with the sound off (Ctrl+F8 turns it on)",
        .apply =
            [](std::string_view, Options& options, Request&) {
              options.window.mute = true;
              return true;
            },
    },
    OptionSpec{
        .name = "--record",
        .valueName = "FILE",
        .takesValue = true,
        .help = "write the keys played as a key script, with check\n"
                "lines that --verify replays",
        .wanted = kFileName,
        .apply = StoreName<&Options::recordFile>,
    },
    OptionSpec{
        .name = "--no-focus-pause",
        .run = RunKind::Window,
        .help = "window: keep running when the window loses focus",
        .apply =
            [](std::string_view, Options& options, Request&) {
              options.window.focusPause = false;
              return true;
            },
    },
    OptionSpec{
        .name = "--verify",
        .valueName = "FILE...",
        .help = "replay each recording headless in a scratch directory\n"
                "and check its end: one line per file, exit 0 when all\n"
                "match, 1 when one does not, 64 for a file that is not\n"
                "a recording, 74 when one cannot be replayed here",
        .apply =
            [](std::string_view, Options&, Request& request) {
              if (request != Request::Help) request = Request::Verify;
              return true;
            },
    },
    OptionSpec{
        .name = "--jobs",
        .shortName = "-j",
        .valueName = "N",
        .takesValue = true,
        .run = RunKind::Verify,
        .help = "--verify: replays at a time (default: processors)",
        .wanted = "a whole number 1..1024",
        .apply = [](std::string_view value, Options& options,
                    Request&) { return Store(ParseWholeNumber(value, 1, 1024), options.jobs); },
    },
    OptionSpec{
        .name = "--submit",
        .valueName = "URL FILE...",
        .takesValue = true,
        .run = RunKind::Submit,
        .help = "send each recording to the hall of fame at URL: one\n"
                "line per file with its rank, or why it was refused;\n"
                "exit 0 when all were taken, 1 when one was refused,\n"
                "66 for a file that cannot be read, 69 when the hall\n"
                "cannot be reached",
        .wanted = "an http:// or https:// address",
        .apply =
            [](std::string_view value, Options& options, Request& request) {
              if (!IsHallUrl(value)) return false;
              options.submitUrl = value;
              if (request != Request::Help) request = Request::Submit;
              return true;
            },
    },
    OptionSpec{
        .name = "--name",
        .valueName = "NAME",
        .takesValue = true,
        .run = RunKind::Window,
        .help = "window and --submit: the player name a hall of fame\n"
                "shows your games under (1 to 32 characters), in\n"
                "place of the settings' player-name",
        .wanted = kPlayerNameWanted,
        .apply = [](std::string_view value, Options& options,
                    Request&) { return Store(ParsePlayerName(value), options.window.playerName); },
    },
    OptionSpec{
        .name = "--help",
        .shortName = "-h",
        .help = "show this help and exit",
        .apply =
            [](std::string_view, Options&, Request& request) {
              request = Request::Help;
              return true;
            },
    },
    OptionSpec{
        .name = "--version",
        .help = "show the version and exit",
        .apply =
            [](std::string_view, Options&, Request& request) {
              if (request != Request::Help) request = Request::Version;
              return true;
            },
    },
};

// --help's column for the text of each option.
constexpr std::size_t kHelpColumn = 25;

}  // namespace

std::span<const OptionSpec> OptionTable() {
  return kOptions;
}

const OptionSpec* FindOption(std::string_view name) {
  return FindOption(OptionTable(), name);
}

bool Takes(Program program, const OptionSpec& option) {
  return program == Program::Zizuvu ||
         (option.run != RunKind::Window && option.run != RunKind::Submit);
}

std::string OptionsHelp(Program program) {
  return OptionsHelp(OptionTable(), kHelpColumn,
                     [program](const OptionSpec& option) { return Takes(program, option); });
}

}  // namespace zizuvu
