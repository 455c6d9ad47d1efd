#include "host/sdl/RunWindow.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "host/client/PlayerKey.h"
#include "host/desktop/DataDirectory.h"
#include "host/desktop/DesktopSession.h"
#include "host/desktop/PicturesDirectory.h"
#include "host/options/ExitCodes.h"
#include "host/output/KeyRecorder.h"
#include "host/output/OutputCheck.h"
#include "host/recording/StateChecksum.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/HallOffer.h"
#include "host/sdl/LateWakeups.h"
#include "host/sdl/ScreenshotName.h"
#include "host/sdl/SdlHost.h"
#include "host/sdl/WindowScreen.h"
#include "host/start/ReadHighDat.h"
#include "host/start/RunGame.h"

namespace zizuvu {

namespace {

// How long the window tells at its start what the desktop session found
// amiss (scores that will not be kept).
constexpr std::uint64_t kStartNoticeSeconds = 8;

void OnSignal(int) {
  SdlHost::RequestBreak();
}

bool IsSet(const char* value) {
  return value && *value;
}

// SDL falls back to drawing off screen when no display answers; a window
// there is one nobody sees, unless SDL_VIDEODRIVER asked for it.
bool HasScreen() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return IsSet(SDL_getenv("SDL_VIDEODRIVER")) || (driver != "offscreen" && driver != "dummy");
}

// Why no display took the window, in the player's words rather than SDL's.
std::string NoDisplayCause() {
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!IsSet(x11) && !IsSet(wayland)) {
    return "no display is set: DISPLAY and WAYLAND_DISPLAY are both empty, as in a text "
           "console or a remote login without X forwarding";
  }
  std::string named;
  if (IsSet(wayland)) named = std::string("WAYLAND_DISPLAY=") + wayland;
  if (IsSet(x11)) named += (named.empty() ? "" : " or ") + std::string("DISPLAY=") + x11;
  return "the display " + named + " is not running or refused the connection";
}

int NoWindow(const std::string& cause) {
  std::cerr << "zizuvu: cannot open a window: " << cause << "; --headless runs without a display\n";
  return exit_code::kNoWindow;
}

// Starts SDL's video on a display that shows a window; false, with SDL
// stopped again, when there is none.
bool StartVideo() {
  // SIGINT and SIGTERM are the program's own (RunWindow's), not SDL's.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's pixels go straight to the display (shared memory on X11).
  // Left to itself SDL puts an OpenGL texture behind them, which without a
  // graphics card costs a software renderer a whole-window copy per update.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a Wayland display, go straight to X11 rather than have the
  // Wayland probe complain on standard error.
  if (!IsSet(SDL_getenv("WAYLAND_DISPLAY"))) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Without a session bus, SDL's D-Bus set-up (for input methods and the
  // screen saver) would have libdbus start dbus-launch to make one, which
  // costs start-up time and fails without a desktop: tell it there is none.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  if (HasScreen()) return true;
  SDL_Quit();
  return false;
}

// The seed and the key script, the outputs checked; an exit code and its
// line on standard error when the run cannot start.
int Prepare(const Options& options, RunStart& start) {
  std::string error;
  const int code = PrepareNativeRun(options, start, error);
  if (code) std::cerr << "zizuvu: " << error << "\n";
  return code;
}

// Where F12 puts its screenshots, the first of them where a file can be made:
// the folder the program was started in, the pictures folder, then the
// folder the run works in (HIGH.DAT's).
void AddScreenshotDirectories(WindowConfig& config, const std::string& startDirectory) {
  std::error_code ignored;
  const std::string dataDirectory = std::filesystem::current_path(ignored).string();
  config.screenshotDirectories.push_back(ScreenshotDirectory(startDirectory, dataDirectory));
  const std::string pictures = PicturesDirectory(
      std::getenv("XDG_PICTURES_DIR"),
      XdgBaseDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config") +
          "/user-dirs.dirs",
      std::getenv("HOME"));
  if (!pictures.empty()) config.screenshotDirectories.push_back(pictures);
  config.screenshotDirectories.push_back(dataDirectory);
}

// The window's settings as the player left them, for the settings file.
WindowConfig AsLeft(const WindowConfig& config, const WindowScreen& screen, const AudioOut& audio,
                    const SdlHost& host) {
  WindowConfig ended = config;
  ended.fullscreen = screen.Fullscreen();
  ended.mute = audio.Muted();
  ended.crt = screen.Crt();
  ended.mousePaddle = host.MousePaddle();
  return ended;
}

// Plays the program in the open window, recording the keys when a file or the
// hall of fame asks for them; the program's exit code, or kOutputFailed when
// the recording could not be written.
int PlayInWindow(WindowScreen& screen, const Options& options, const WindowConfig& config,
                 RunStart& start, DesktopSession* session) {
  KeyRecorder recorder;
  std::optional<HallOffer> hall;
  if (!config.hallOfFame.empty()) {
    recorder.KeepText();
    hall.emplace(config.hallOfFame, recorder,
                 RecordingsDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                 config.playerName,
                 PlayerKeyPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
  }
  const RecordingStart recording{std::string(ProgramVersion()), start.seed, options.framesPerSecond,
                                 ReadHighDat(options), config.pace};
  if (options.recordFile.empty() && hall) recorder.Start(recording);
  if (!options.recordFile.empty() && !recorder.Open(options.recordFile, recording)) {
    std::cerr << "zizuvu: cannot write '" << options.recordFile << "': " << recorder.Error()
              << "\n";
    return exit_code::kOutputFailed;
  }
  AudioOut audio(config.volume, config.mute,
                 config.pace);  // opened once the first picture is shown
  SdlHost host(config, screen, audio, recorder, std::move(start.script));
  if (hall) host.OfferGames(&*hall);
  if (session && !session->Notice().empty())
    host.ShowNotice(session->Notice(), kStartNoticeSeconds);
  // The recording ends where the run did, so that its replay ends there too.
  int code = RunGame(
      host, options, start.seed,
      [&](Game& game) {
        game.machine.trackChanges = true;
        host.Start(game);
      },
      [&](Game& game, int) {
        recorder.End(EndChecksOf(game));
        host.ShowLastWords(game.machine);
      });
  // A recording that could not be written whole was reported when it failed.
  if (!recorder.Close()) code = exit_code::kOutputFailed;
  if (session) session->End(config, AsLeft(config, screen, audio, host), std::cerr);
  return code;
}

}  // namespace

int RunWindow(const Options& given, const std::string& startDirectory) {
  RunStart start;
  // A run that cannot show its window leaves the home directory untouched:
  // it says what is wrong with its command line, else that it has no display.
  if (!StartVideo()) {
    if (const int code = Prepare(given, start)) return code;
    return NoWindow(NoDisplayCause());
  }
  // SIGINT and SIGTERM press the break key, as Ctrl+Break does.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  // A desktop session makes the relative file names absolute as it moves.
  Options options = given;
  std::optional<DesktopSession> session;
  WindowSettings settings = options.window;
  if (options.directory.empty()) settings = session.emplace().Begin(options, std::cerr);
  WindowConfig config = WindowConfigOf(settings);
  AddScreenshotDirectories(config, startDirectory);

  if (const int code = Prepare(options, start)) {
    SDL_Quit();
    return code;
  }

  int code = 0;
  {
    WindowScreen screen;
    std::string error;
    if (!screen.Open(config, error)) {
      SDL_Quit();
      return NoWindow(error);
    }
    LetLateWakeupsPass(screen.Window());
    code = PlayInWindow(screen, options, config, start, session ? &*session : nullptr);
  }
  SettleLateWakeups();
  SDL_Quit();
  return code;
}

}  // namespace zizuvu
