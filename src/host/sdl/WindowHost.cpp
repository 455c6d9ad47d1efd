/*
 * Sets up and runs one windowed game, from options to exit code. The key script and the recording
 * are opened first, so a bad file ends the run before SDL starts. Then come the signals, SDL, the
 * window, the sound and the host, which RunGame drives.
 */
#include "host/sdl/WindowHost.h"

#include <SDL.h>

#include <csignal>
#include <iostream>
#include <optional>
#include <string>

#include "game/Game.h"
#include "host/LoadKeyScript.h"
#include "host/RunGame.h"
#include "host/sdl/AudioOut.h"
#include "host/sdl/KeyRecorder.h"
#include "host/sdl/SdlHost.h"
#include "host/sdl/WindowScreen.h"

namespace zizuvu {

namespace {

constexpr int kNoWindow = 1;
constexpr int kUsageError = 64;

void OnSignal(int) {
  SdlHost::RequestBreak();
}

int NoWindow(const std::string& cause) {
  std::cerr << "zizuvu: cannot open a window (" << cause
            << "); --headless runs without a display\n";
  return kNoWindow;
}

}  // namespace

int RunWindow(const Options& given) {
  Options options = given;
  // Settled before the recorder opens, so that the recording and the game get the same seed.
  if (!options.seed) options.seed = SeedFromTimeOfDay();

  std::optional<KeyScript> script;
  std::string error;
  if (!options.keysFile.empty()) {
    script.emplace();
    if (!LoadKeyScript(options.keysFile, *script, error)) {
      std::cerr << "zizuvu: " << error << "\n";
      return kUsageError;
    }
  }
  KeyRecorder recorder;
  if (!options.recordFile.empty() && !recorder.Open(options.recordFile, *options.seed)) {
    std::cerr << "zizuvu: cannot write '" << options.recordFile << "'\n";
    return kUsageError;
  }

  // SIGINT and SIGTERM press the break key, as Ctrl+Break does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL reads the hint while starting, so it must be set before SDL_Init.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return NoWindow(SDL_GetError());

  int code = 0;
  {
    WindowScreen screen;
    if (!screen.Open(options, error)) {
      SDL_Quit();
      return NoWindow(error);
    }
    AudioOut audio(options.volume);
    audio.Open();
    // The host keeps references to the screen, audio and recorder, so it is declared last and
    // destroyed first.
    SdlHost host(options, screen, audio, recorder, std::move(script));
    code = RunGame(host, options, [&](Game& game) { host.Start(game); });
  }
  // The block above has ended, so the host, audio and screen are destroyed before SDL shuts down.
  SDL_Quit();
  return code;
}

}  // namespace zizuvu
