#include "host/hall/Submission.h"

#include <algorithm>

#include "host/hall/RunJson.h"
#include "host/hall/StoredSpeed.h"
#include "host/headless/ScratchDirectory.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/GameText.h"
#include "host/replay/RunIdentity.h"
#include "host/replay/ScratchSpace.h"
#include "host/replay/VersionName.h"
#include "host/service/ServerLog.h"

namespace zizuvu {

std::optional<Reply> RefuseBeforeReplay(std::string_view text,
                                        std::span<const std::string> otherVersions) {
  const std::string recorded = ReadChecks(text).version;
  const std::string_view server = ProgramVersion();
  if (recorded.empty() || recorded == server) return std::nullopt;
  if (!IsVersionName(recorded))
    return ErrorReply(400, "not a recording", "its version line names no version");
  if (std::ranges::find(otherVersions, recorded) != otherVersions.end()) return std::nullopt;
  Reply reply = JsonReply(
      409, {{"error", "version"},
            {"message", "recorded by " + recorded + ", this server plays " + std::string(server)},
            {"recorded", recorded},
            {"server", server}});
  return reply;
}

namespace {

// The game's times on the boards of times, as its replay saw them. Those
// times are virtual, and a run at another frame rate plays the same frames in
// more or less of it: only runs at the game's own rate are timed.
std::vector<BoardTime> TimesOf(const EndedGame& game, const RecordingChecks& checks) {
  std::vector<BoardTime> times;
  if (!checks.start || checks.start->framesPerSecond != RecordingStart{}.framesPerSecond)
    return times;
  if (const std::optional<std::uint64_t> full = game.FullClearUs())
    times.push_back({.board = kFullClearBoard, .us = *full});
  for (const LevelClear& clear : game.clears)
    times.push_back({.board = clear.level, .us = clear.brickUs - clear.serveUs});
  return times;
}

Reply TryLater(std::string_view message) {
  Reply reply = ErrorReply(503, "unavailable", message);
  reply.retryAfter = 10;
  return reply;
}

}  // namespace

std::variant<NewRun, Reply> ReplayedRun(std::string_view text, const Replayer& replay,
                                        std::int64_t now, WriteHealth& health) {
  const ChildReplay child = replay(text);
  if (child.unavailable) {
    LogLine(
        "zizuvu-server: no replay could be started (out of processes or memory, or no "
        "scratch directory in " +
        ScratchBase() + ")");
    health.ScratchFailed();
    return TryLater("no replay can be started now; try again later");
  }
  if (child.stopped) {
    Reply reply =
        ErrorReply(503, "unavailable", "the hall of fame is stopping; try again in a minute");
    reply.retryAfter = 30;
    return reply;
  }
  if (!child.fault.empty()) {
    LogLine("zizuvu-server: a replay failed: " + child.fault);
    return ErrorReply(500, "replay", "the hall of fame could not replay this recording");
  }
  const ReplayReport& report = child.report;
  switch (report.verdict.kind) {
    case Verdict::Kind::Unable:
      LogLine("zizuvu-server: a replay could not write its scratch directory in " + ScratchBase() +
              ": " + report.verdict.text);
      health.ScratchFailed();
      return TryLater("the hall of fame cannot replay recordings now; try again later");
    case Verdict::Kind::NotARecording:
      return ErrorReply(400, "not a recording", report.verdict.text);
    case Verdict::Kind::Mismatch:
      return JsonReply(
          422, {{"error", "mismatch"}, {"field", report.field}, {"message", report.verdict.text}});
    case Verdict::Kind::Ok:
      break;
  }
  const RunIdentity identity = RunIdentityOf(report.ownRecording, report.games);
  const RecordingChecks checks = ReadChecks(text);
  NewRun run{.identity = identity.run,
             .version = report.version,
             .pace = checks.pace,
             .received = now,
             .recording = std::string(text),
             .games = {}};
  for (std::size_t index = 0; index < report.games.size(); ++index) {
    const EndedGame& game = report.games[index];
    run.games.push_back({.score = game.score,
                         .level = game.level,
                         .name = game.name ? std::optional(NameInUtf8(*game.name)) : std::nullopt,
                         .virtualUs = game.endUs - game.startUs,
                         .identity = identity.games.at(index),
                         .speed = StoredSpeed(game.speed),
                         .rank = std::nullopt,
                         .times = TimesOf(game, checks)});
  }
  return run;
}

Reply StoreRun(const NewRun& run, Store& store, WriteHealth& health, double steadyNow,
               const std::optional<std::string>& madeKey) {
  try {
    const StoredRun stored = store.AddRun(run);
    health.StoreWrote();
    nlohmann::json body = SubmittedJson(stored);
    if (madeKey) body["playerKey"] = *madeKey;
    return JsonReply(stored.existed ? 200 : 201, body);
  } catch (const StoreUnavailable& error) {
    LogLine(std::string("zizuvu-server: the store failed: ") + error.what());
    health.StoreFailed(steadyNow);
    return TryLater("the hall of fame cannot store runs now");
  }
}

Reply SubmitRecording(std::string_view text, Store& store, const Replayer& replay, std::int64_t now,
                      WriteHealth& health, double steadyNow, const SubmittingPlayer& player) {
  std::variant<NewRun, Reply> replayed = ReplayedRun(text, replay, now, health);
  if (Reply* refused = std::get_if<Reply>(&replayed)) return std::move(*refused);
  NewRun& run = std::get<NewRun>(replayed);
  run.player = player.claim;
  return StoreRun(run, store, health, steadyNow, player.madeKey);
}

}  // namespace zizuvu
