// The browser's program: reads the page's options, runs the game on the
// browser host, and after the program's end waits for the page to start it
// again. The page calls the exported functions below at any time, also while
// the game waits in the page.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/Hex.h"
#include "game/Game.h"
#include "highscore/HighTableCheck.h"
#include "host/keys/KeyChoice.h"
#include "host/media/ScreenRender.h"
#include "host/options/ExitCodes.h"
#include "host/options/OptionParser.h"
#include "host/options/Pace.h"
#include "host/recording/RecordingChecks.h"
#include "host/start/RunGame.h"
#include "host/start/RunStart.h"
#include "host/web/Page.h"
#include "host/web/WebHost.h"

namespace {

zizuvu::WebHost* host = nullptr;
bool restartRequested = false;
std::string lastRecording;  // of the run that ended last
std::vector<zizuvu::EndedGame> lastGames;
std::vector<std::uint8_t> rgba;
char name[256];               // the page writes the name of a script's shot or state here
zizuvu::KeyChoice keyChoice;  // the player's keys, which the page chooses
int nextPace = 0;             // the pace the page chose for the next start, 0 for none

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int zz_key_down(int usage, int text, int ctrl, int alt, int numLock) {
  if (!host) return 0;
  return host->KeyDown(usage, static_cast<char32_t>(text),
                       {.ctrl = ctrl != 0, .alt = alt != 0, .numLock = numLock != 0});
}

// The player's keys for the game's four (key-left, key-right, key-pause,
// key-enter), each a list of key names, empty for the game key's own key.
// Answers the keys in force, one line for each, then a line "SETTING: why"
// for each list refused.
EMSCRIPTEN_KEEPALIVE const char* zz_choose_keys(const char* left, const char* right,
                                                const char* pause, const char* enter) {
  static std::string answer;
  std::vector<zizuvu::KeyNamesLine> lines;
  const char* given[] = {left, right, pause, enter};
  for (const zizuvu::GameKey gameKey : zizuvu::kEveryGameKey) {
    const std::string_view names = given[static_cast<int>(gameKey)];
    if (names.find_first_not_of(" \t,") != std::string_view::npos)
      lines.push_back({gameKey, names});
  }
  std::vector<zizuvu::RefusedKeyLine> refused;
  keyChoice = zizuvu::ChooseKeys(lines, refused);
  answer.clear();
  for (const zizuvu::GameKey gameKey : zizuvu::kEveryGameKey)
    answer += keyChoice.Names(gameKey) + '\n';
  for (const zizuvu::RefusedKeyLine& line : refused) {
    answer +=
        std::string(zizuvu::GameKeySetting(lines[line.index].gameKey)) + ": " + line.why + '\n';
  }
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void zz_key_up(int usage) {
  if (host) host->KeyUp(usage);
}

// The picture's column (0..639) under a finger or the mouse dragged over it;
// -1 when it was lifted.
EMSCRIPTEN_KEEPALIVE void zz_pointer(int column) {
  if (host) host->PointAt(column);
}

EMSCRIPTEN_KEEPALIVE void zz_break() {
  if (host) host->PressBreak();
}

EMSCRIPTEN_KEEPALIVE void zz_active(int active) {
  if (host) host->SetActive(active != 0);
}

EMSCRIPTEN_KEEPALIVE void zz_mute() {
  if (host) host->ToggleMute();
}

EMSCRIPTEN_KEEPALIVE void zz_speed(double speed) {
  if (host) host->SetSpeed(speed);
}

EMSCRIPTEN_KEEPALIVE void zz_hold(int held) {
  if (host) host->Hold(held != 0);
}

// The game being played, or the one played last, as --record writes it.
EMSCRIPTEN_KEEPALIVE const char* zz_recording() {
  return host ? host->Recording().c_str() : lastRecording.c_str();
}

// The games played from the title that ended in the run being played, or
// in the one played last: [{"score":N,"level":N,"us":N}, ...], each with
// the microseconds it lasted.
EMSCRIPTEN_KEEPALIVE const char* zz_games() {
  static std::string json;
  json = "[";
  for (const zizuvu::EndedGame& game : host ? host->Games() : lastGames) {
    if (json.size() > 1) json += ',';
    json += "{\"score\":" + std::to_string(game.score) +
            ",\"level\":" + std::to_string(game.level) +
            ",\"us\":" + std::to_string(game.endUs - game.startUs) + "}";
  }
  json += "]";
  return json.c_str();
}

// What a recording says of its start and end, as JSON for the page that
// replays it: {"seed":N,"fps":N,"table":"hex" or null,"end_us":N or null};
// null when the text is no recording.
EMSCRIPTEN_KEEPALIVE const char* zz_recording_checks(const char* text) {
  static std::string json;
  const zizuvu::RecordingChecks checks = zizuvu::ReadChecks(text);
  if (!checks.start) return "null";
  const zizuvu::RecordingStart& start = *checks.start;
  json = "{\"seed\":" + std::to_string(start.seed) +
         ",\"fps\":" + std::to_string(start.framesPerSecond) + ",\"table\":";
  json += start.highDat ? '"' + zizuvu::Hex(*start.highDat) + '"' : std::string("null");
  json +=
      ",\"end_us\":" + (checks.end ? std::to_string(checks.end->t_us) : std::string("null")) + "}";
  return json.c_str();
}

// The practice pace from the program's next start on.
EMSCRIPTEN_KEEPALIVE void zz_pace(int pace) {
  nextPace = pace;
}

// Starts the program again: at once after its end, or now (a new HIGH.DAT).
EMSCRIPTEN_KEEPALIVE void zz_restart() {
  restartRequested = true;
  if (host) host->Stop();
}

// Why the `size` bytes at `bytes` are not a table the game could have
// written, or "" when they are.
EMSCRIPTEN_KEEPALIVE const char* zz_table_fault(const std::uint8_t* bytes, int size) {
  static std::string fault;
  fault = zizuvu::HighTableFault({bytes, static_cast<std::size_t>(size)});
  return fault.c_str();
}

EMSCRIPTEN_KEEPALIVE char* zz_name() {
  return name;
}

// The picture as --screenshot writes it, as 640 x 350 RGBA; a name in
// zz_name() picks one the script's `shot` took. Null when there is none.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zz_picture() {
  if (!host) return nullptr;
  const auto& picture = host->Picture(name);
  if (picture.empty()) return nullptr;
  rgba.resize(picture.size() * 4);
  zizuvu::WebScreen::ToRgba(
      picture.data(), {0, 0, zizuvu::kPictureWidth - 1, zizuvu::kPictureHeight - 1}, rgba.data());
  return rgba.data();
}

EMSCRIPTEN_KEEPALIVE const char* zz_state() {
  return host ? host->StateJson(name).c_str() : "";
}

}  // extern "C"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  zizuvu::Options options;
  zizuvu::Request request = zizuvu::Request::Run;
  std::string error;
  zizuvu::RunStart start;
  const int failed = zizuvu::ParseOptions(args, options, request, error)
                         ? zizuvu::PrepareRun(options, start, error)
                         : zizuvu::exit_code::kUsage;
  if (failed != 0) {
    std::fprintf(stderr, "zizuvu: %s\n", error.c_str());
    page_ended(failed);
    return failed;
  }
  const int sampleRate = EM_ASM_INT({ return Module.sampleRate; });
  for (;;) {
    if (nextPace >= zizuvu::kSlowestPace && nextPace <= zizuvu::kFullPace)
      options.window.pace = nextPace;
    zizuvu::WebHost web(options, start.script, sampleRate, keyChoice);
    host = &web;
    restartRequested = false;
    const int code = zizuvu::RunGame(
        web, options, start.seed, [&](zizuvu::Game& game) { web.Start(game, start.seed); },
        [&](zizuvu::Game& game, int) { web.Finish(game); });
    lastRecording = web.Recording();
    lastGames = web.Games();
    if (!restartRequested) {
      page_ended(code);
      while (!restartRequested)
        page_wait(100, 1);
    }
    host = nullptr;
    // The program started again is a new run: without --seed, a new seed.
    start.seed = zizuvu::ChooseSeed(options);
  }
}
