#include "host/replay/ReportCheck.h"

#include "highscore/HighScoreRecord.h"
#include "host/keys/KeyScript.h"
#include "host/recording/RecordingChecks.h"

namespace zizuvu {

namespace {

// No game lasts less than this: three balls take seconds to fall.
constexpr std::uint64_t kShortestGameUs = 1'000'000;

// A level is cleared when its 36 bricks are down, and a frame (1/120 s of
// virtual time) takes one brick at most.
constexpr int kBricksPerLevel = 36;
constexpr std::uint64_t kFrameUs = 1'000'000 / 120;
constexpr std::uint64_t kFastestLevelUs = (kBricksPerLevel - 1) * kFrameUs;

// The levels a game cleared come one after the other from level 1, each
// played inside the game and after the one before, and the game goes on to
// the level after the last (or past the last level, with its score). The
// replaying programs of older versions tell no levels cleared: a game
// without them is on no board of times, whatever its level.
std::string ClearsDoubt(const EndedGame& game) {
  if (game.clears.empty()) return {};
  std::uint64_t earliestUs = game.startUs;
  int level = 0;
  for (const LevelClear& clear : game.clears) {
    if (clear.level != ++level) return "a game clears levels out of order";
    if (clear.serveUs < earliestUs || clear.brickUs > game.endUs)
      return "a game clears a level outside its time";
    if (clear.brickUs < clear.serveUs + kFastestLevelUs)
      return "a game clears a level faster than its bricks can fall";
    earliestUs = clear.brickUs;
  }
  if (level > kLastLevel) return "a game clears more levels than there are";
  if (level == kLastLevel ? game.score != kFullClearScore : game.level != level + 1)
    return "a game's level is not the one after those it cleared";
  return {};
}

std::string GameDoubt(const EndedGame& game, std::uint64_t earliestUs, std::uint64_t spanUs) {
  if (game.startUs < earliestUs) return "a game begins before the one before it ended";
  if (game.endUs <= game.startUs) return "a game ends before it begins";
  if (game.endUs > spanUs) return "a game ends after the recording";
  if (game.score < 0 || game.level < 0) return "a game has a negative score or level";
  if (game.name && game.name->size() > static_cast<std::size_t>(kNameCapacity)) {
    return "a game's name is longer than the table holds";
  }
  return ClearsDoubt(game);
}

// The speed the intro's question takes from the recording's first key:
// nothing reads a key before it. None when the run breaks before any key.
std::optional<GameSpeed> IntroSpeed(std::string_view text) {
  KeyScript script;
  ScriptError error;
  if (!ParseKeyScript(text, script, error)) return std::nullopt;
  for (const ScriptCommand& command : script.commands) {
    if (command.kind == ScriptCommand::Kind::Break) return std::nullopt;
    if (command.kind != ScriptCommand::Kind::Type || command.count == 0) continue;
    const std::uint8_t first = script.KeysOf(command).front().character;
    return first == 'S' || first == 's' ? GameSpeed::Fast : GameSpeed::Normal;
  }
  return std::nullopt;
}

// Every game of a run plays at the speed its one intro chose.
std::string SpeedDoubt(const ReplayReport& report, std::string_view text) {
  const GameSpeed speed = report.games.front().speed;
  for (const EndedGame& game : report.games)
    if (game.speed != speed) return "its games are of different speeds";
  if (const auto chosen = IntroSpeed(text); chosen && *chosen != speed)
    return "its games are not of the speed the intro's key chose";
  return {};
}

}  // namespace

std::uint64_t RecordingSum(std::string_view text) {
  std::uint64_t sum = 0xCBF29CE484222325ULL;
  for (const char ch : text) {
    sum ^= static_cast<std::uint8_t>(ch);
    sum *= 0x100000001B3ULL;
  }
  return sum;
}

std::string ReportDoubt(const ReplayReport& report, std::string_view text) {
  if (report.recordingSum != RecordingSum(text)) return "it replayed another recording";
  if (report.games.empty()) return {};
  const std::optional<RecordingEnd> end = ReadChecks(text).end;
  if (report.verdict.kind != Verdict::Kind::Ok || !end) {
    return "it tells games of a recording that did not replay";
  }
  if (report.games.size() > end->t_us / kShortestGameUs + 1) {
    return "it tells more games than the recording's time holds";
  }
  std::uint64_t earliestUs = 0;
  for (const EndedGame& game : report.games) {
    if (std::string doubt = GameDoubt(game, earliestUs, end->t_us); !doubt.empty()) return doubt;
    earliestUs = game.endUs;
  }
  return SpeedDoubt(report, text);
}

}  // namespace zizuvu
