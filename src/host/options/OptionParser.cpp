#include "host/options/OptionParser.h"

#include "host/options/ReadOptions.h"

namespace zizuvu {

namespace {

// --help's parts: what each program is, before the options, and what
// concerns it after them.
constexpr std::string_view kWindowHead =
    R"(Usage: zizuvu [OPTION]...
Plays ZIZUVU, the brick-breaking game, in a window, or without one for
recordings and tests.

)";

constexpr std::string_view kHeadlessHead =
    R"(Usage: zizuvu-headless [OPTION]...
Plays ZIZUVU, the brick-breaking game, without a window or a sound device, for
recordings and tests: every run is headless.

)";

constexpr std::string_view kGameKeys =
    R"(
Game keys: Left and Right move the paddle; Esc pauses (any key resumes); S
at the intro's question plays the faster ball; Enter ends a name;
Ctrl+Break ends the program (exit code 255).
)";

constexpr std::string_view kWindowKeysAndFiles =
    R"(Window keys: F1 shows the keys (any key hides them); Ctrl+Q quits (exit code
0); Alt+Enter full screen; F12 screenshot; Ctrl+F8 sound off and on; Alt+C
the CRT look (scanlines and a slight glow) on and off; Alt+M the paddle
follows the mouse (on and off).
Gamepad: D-pad or left stick moves; A is Enter; B and Start are Esc; any
button answers "Press any key".

Files: HIGH.DAT in the current directory, else in $XDG_DATA_HOME/zizuvu
(~/.local/share/zizuvu, first copied from the installed table); settings in
$XDG_CONFIG_HOME/zizuvu/zizuvu.conf (~/.config/zizuvu): scale-mode, volume,
mute, fullscreen, focus-pause, hall-of-fame, player-name, pace (50..100), crt
(yes or no), mouse-paddle (yes or no), key-left, key-right, key-pause,
key-enter as "key = value" lines. The command line wins over them. --dir and
--headless use neither.

Hall of fame: with "hall-of-fame = URL" set, the window keeps each game that
ends in $XDG_DATA_HOME/zizuvu/recordings and asks whether to send it there: Y
sends it, any other key does not. Nothing is sent without that Y. Games go
under player-name (or --name) and the player key the hall gives, kept in
$XDG_DATA_HOME/zizuvu/player-key; without either, anonymously.

Options for the other kind of run are refused. Every output file is a
different file, and none is the key script or HIGH.DAT.
)";

constexpr std::string_view kHeadlessFiles =
    R"(
Files: HIGH.DAT in the current directory (see --dir). Every output file is a
different file, and none is the key script or HIGH.DAT.
)";

constexpr std::string_view kExitCodes =
    R"(
Exit codes: the game's own (0, 1, 203, 255, run-time errors); 64 for a bad
command line, key script or input file (nothing is started); 74 when an output
file cannot be made or written, or standard output cannot take what was asked
for (every output is checked before the game starts; a file whose writing
failed is removed); 124 when a headless run gave up waiting.
)";

constexpr std::string_view kNoWindowCode =
    "A window run also ends with 1 when no window can be opened.\n";

constexpr const char* kVerifyOrSubmit = "--verify and --submit do not go together";

// False, with the error, when an option turned one request for recordings
// into the other.
bool OneRequest(Request before, Request after, std::string& error) {
  if ((before == Request::Verify && after == Request::Submit) ||
      (before == Request::Submit && after == Request::Verify)) {
    error = kVerifyOrSubmit;
    return false;
  }
  return true;
}

// The first option given of each kind that only one kind of run takes.
struct RunOnlyOptions {
  std::string_view headless;
  std::string_view window;
  std::string_view verify;

  void Note(std::string_view name, RunKind run) {
    if (run == RunKind::Headless && headless.empty()) headless = name;
    if (run == RunKind::Window && window.empty()) window = name;
    if (run == RunKind::Verify && verify.empty()) verify = name;
  }
};

// Whether the files and the options given go with the request and with each
// other.
bool FitTogether(const Options& options, Request request, const RunOnlyOptions& runOnly,
                 std::string& error) {
  const bool takesFiles = request == Request::Verify || request == Request::Submit;
  if (takesFiles && options.recordingFiles.empty()) {
    error = request == Request::Verify ? "--verify needs the recordings to verify"
                                       : "--submit needs the recordings to send after its URL";
    return false;
  }
  if (!takesFiles && request != Request::Help && !options.recordingFiles.empty()) {
    error = "unknown option '" + options.recordingFiles.front() + "'";
    return false;
  }
  if (request == Request::Submit && !runOnly.verify.empty()) {
    error = "option " + std::string(runOnly.verify) + " works only with --verify";
    return false;
  }
  if (request == Request::Submit && options.headless) {
    error = "--submit does not go with --headless";
    return false;
  }
  if (request != Request::Run) return true;
  if (!runOnly.verify.empty()) {
    error = "option " + std::string(runOnly.verify) + " works only with --verify";
    return false;
  }
  if (options.headless && !runOnly.window.empty()) {
    error =
        "option " + std::string(runOnly.window) + " works only in the window, not with --headless";
    return false;
  }
  if (!options.headless && !runOnly.headless.empty()) {
    error = "option " + std::string(runOnly.headless) + " works only with --headless";
    return false;
  }
  return true;
}

}  // namespace

std::string_view HelpText(Program program) {
  static const std::string window = std::string(kWindowHead) + OptionsHelp(Program::Zizuvu) +
                                    std::string(kGameKeys) + std::string(kWindowKeysAndFiles) +
                                    std::string(kExitCodes) + std::string(kNoWindowCode);
  static const std::string headless = std::string(kHeadlessHead) + OptionsHelp(Program::Headless) +
                                      std::string(kGameKeys) + std::string(kHeadlessFiles) +
                                      std::string(kExitCodes);
  return program == Program::Zizuvu ? window : headless;
}

bool ParseOptions(std::span<const std::string_view> args, Options& options, Request& request,
                  std::string& error) {
  request = Request::Run;
  RunOnlyOptions runOnly;
  Request before = request;
  const OptionReading<OptionSpec> reading{
      // Besides options, the files of --verify and --submit; an unknown
      // --name=value is refused for its value.
      .other = [&options](std::string_view argument, std::string_view name,
                          bool hasValue) -> std::string {
        if (hasValue) return TakesNoValue(name);
        if (argument.starts_with('-') || argument.empty()) return UnknownOption(argument);
        options.recordingFiles.emplace_back(argument);
        return {};
      },
      .applied = [&](const OptionSpec& option, std::string_view name) -> std::string {
        runOnly.Note(name, option.run);
        std::string conflict;
        if (!OneRequest(before, request, conflict)) return conflict;
        before = request;
        return {};
      },
  };
  if (!ReadOptions(OptionTable(), args, reading, error, options, request)) return false;
  return FitTogether(options, request, runOnly, error);
}

}  // namespace zizuvu
