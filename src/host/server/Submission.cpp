#include "host/server/Submission.h"

#include "host/hall/GameDigest.h"
#include "host/hall/GameText.h"
#include "host/server/RunJson.h"
#include "host/server/ServerLog.h"
#include "host/shared/RecordingChecks.h"

namespace zizuvu {

std::optional<Reply> RefuseBeforeReplay(std::string_view text) {
  const std::string recorded = ReadChecks(text).version;
  const std::string_view server = ProgramVersion();
  // A recording that yields no version is let through, leaving the verdict to the replay.
  if (recorded.empty() || recorded == server) return std::nullopt;
  Reply reply = JsonReply(
      409, {{"error", "version"},
            {"message", "recorded by " + recorded + ", this server plays " + std::string(server)},
            {"recorded", recorded},
            {"server", server}});
  return reply;
}

Reply SubmitRecording(std::string_view text, Store& store, const Replayer& replay,
                      std::int64_t now) {
  const ChildReplay child = replay(text);
  if (child.unavailable)
    return ErrorReply(503, "unavailable", "no replay can be started now; try again later");
  if (!child.fault.empty()) {
    LogLine("zizuvu-server: a replay failed: " + child.fault);
    return ErrorReply(500, "replay", "the hall of fame could not replay this recording");
  }
  const ReplayReport& report = child.report;
  switch (report.verdict.kind) {
    case Verdict::Kind::NotARecording:
      return ErrorReply(400, "not a recording", report.verdict.text);
    case Verdict::Kind::Mismatch:
      return JsonReply(
          422, {{"error", "mismatch"}, {"field", report.field}, {"message", report.verdict.text}});
    case Verdict::Kind::Ok:
      break;
  }
  NewRun run{.digest = Sha256Hex(text),
             .version = std::string(ProgramVersion()),
             .pace = ReadChecks(text).pace,
             .received = now,
             .recording = std::string(text),
             .games = {}};
  for (const EndedGame& game : report.games) {
    run.games.push_back({.score = game.score,
                         .level = game.level,
                         .name = game.name ? std::optional(NameInUtf8(*game.name)) : std::nullopt,
                         .virtualUs = game.endUs - game.startUs,
                         .digest = GameDigest(text, game.endUs),
                         .rank = std::nullopt});
  }
  try {
    const StoredRun stored = store.AddRun(run);
    return JsonReply(stored.existed ? 200 : 201, SubmittedJson(stored));
  } catch (const StoreUnavailable& error) {
    LogLine(std::string("zizuvu-server: the store failed: ") + error.what());
    Reply reply = ErrorReply(503, "unavailable", "the hall of fame cannot store runs now");
    reply.retryAfter = 10;
    return reply;
  }
}

}  // namespace zizuvu
