#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/Quoted.h"
#include "game/Game.h"
#include "host/headless/AutomationHost.h"
#include "host/headless/GameScores.h"
#include "host/headless/Verify.h"
#include "host/options/ExitCodes.h"
#include "host/recording/RecordingChecks.h"
#include "host/recording/StateChecksum.h"
#include "host/start/RunGame.h"

namespace zizuvu {

namespace {

Verdict NotARecording(std::string why) {
  return {Verdict::Kind::NotARecording, "not a recording: " + why};
}

Verdict Mismatch(std::string_view field, const std::string& why) {
  return {Verdict::Kind::Mismatch, "mismatch " + std::string(field) + ": " + why};
}

Verdict Unable(const std::string& why) {
  return {Verdict::Kind::Unable, "unable: " + why};
}

// Writes HIGH.DAT into the scratch directory: 0, or the system's error number.
int WriteHighDat(const std::string& bytes) {
  const int file = open("HIGH.DAT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return errno;
  std::size_t written = 0;
  int error = 0;
  while (written < bytes.size() && error == 0) {
    const ssize_t wrote = write(file, bytes.data() + written, bytes.size() - written);
    if (wrote > 0) written += static_cast<std::size_t>(wrote);
    if (wrote < 0 && errno != EINTR) error = errno;
    if (wrote == 0) error = ENOSPC;
  }
  if (close(file) != 0 && error == 0) error = errno;
  return error;
}

// The run-time errors that the game stops with when this machine's disk
// fails under it (full, over quota, past the file size limit, read-only,
// broken; 101 for a write the disk took only part of). A recording made on
// a disk that failed so replays the same here only if ours fails too.
bool DiskFailed(int exitCode) {
  constexpr int kFailures[] = {EIO, EFBIG, ENOSPC, EROFS, EDQUOT, 101};
  return std::find(std::begin(kFailures), std::end(kFailures), exitCode) != std::end(kFailures);
}

std::string SecondsText(std::uint64_t t_us) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(t_us) / 1e6,
                                 std::chars_format::fixed, 6)
                       .ptr;
  return std::string(buffer, end) + " s";
}

bool IsText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char ch) {
    // Where char is signed, a byte from 0x80 up would be negative and count as a control
    // character; the cast lets UTF-8 text pass.
    const auto byte = static_cast<std::uint8_t>(ch);
    return byte < 0x20 && ch != '\n' && ch != '\r' && ch != '\t';
  });
}

// The first field in which the replay's end differs from the recorded one;
// when none does, what the recording's games ended with.
Verdict CompareEnds(const RecordingEnd& recorded, const RecordingEnd& replayed,
                    const std::vector<int>& scores) {
  auto both = [](const std::string& a, const std::string& b) {
    return "recorded " + a + ", replayed " + b;
  };
  if (recorded.score != replayed.score) {
    return Mismatch("score", both(std::to_string(recorded.score), std::to_string(replayed.score)));
  }
  if (recorded.t_us != replayed.t_us) {
    return Mismatch("time", both(SecondsText(recorded.t_us), SecondsText(replayed.t_us)));
  }
  if (recorded.stateChecksum != replayed.stateChecksum) {
    return Mismatch(
        "digest", both(ChecksumText(recorded.stateChecksum), ChecksumText(replayed.stateChecksum)));
  }
  return {Verdict::Kind::Ok, "ok " + ScoresText(scores) + " time " + SecondsText(replayed.t_us)};
}

// Why a replay that gave up stopped where it did.
std::string GaveUpBecause(const AutomationHost& host, std::uint64_t t_us, double maxSeconds,
                          double processorSeconds, std::uint64_t framesAfterLastKey) {
  if (host.SpentProcessorTime()) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, processorSeconds, std::chars_format::fixed, 2)
            .ptr;
    return "at its limit of " + std::string(buffer, end) + " s of processor time";
  }
  if (host.PlayedPastLastKey()) {
    return "at its limit of " + std::to_string(framesAfterLastKey) +
           " play frames after the last key, longer than any game lasts,";
  }
  if (static_cast<double>(t_us) > maxSeconds * 1e6) return "at its limit of virtual time";
  return "waiting for a key that the recording never types";
}

// Reads `text` as a recording of this version into its check lines and its
// keys, without the pictures and states it asks for: they reach outside the
// scratch directory, and the run is the same without them. Why it cannot be
// replayed, or none.
std::optional<Verdict> ReadForReplay(std::string_view text, RecordingChecks& checks,
                                     KeyScript& script) {
  if (text.empty()) return NotARecording("the file is empty");
  if (!IsText(text)) return NotARecording("binary data, not a key script");
  if (!text.starts_with(kRecordingHeader)) return NotARecording("no recording header line");

  checks = ReadChecks(text);
  if (!checks.KnownFormat()) {
    return NotARecording("format " + Quoted(checks.format) + ", this program reads format " +
                         std::to_string(kRecordingFormat));
  }
  if (checks.version.empty()) {
    return Mismatch("version", "none recorded (a recording without check lines)");
  }
  if (checks.version != ProgramVersion()) {
    return Mismatch("version",
                    "recorded by " + checks.version + ", this is " + std::string(ProgramVersion()));
  }
  if (!checks.start) return Mismatch("start", "the seed, frame rate or HIGH.DAT line is damaged");
  if (!checks.end) return Mismatch("end", "no final score, time or digest (the file is cut short)");

  ScriptError error;
  if (!ParseKeyScript(text, script, error)) {
    return Mismatch("keys", "line " + std::to_string(error.line) + ": " + error.message);
  }
  std::erase_if(script.commands, [](const ScriptCommand& command) {
    return command.kind == ScriptCommand::Kind::Shot || command.kind == ScriptCommand::Kind::State;
  });
  return std::nullopt;
}

// The options of the replay of a recording that starts and ends as `checks` say.
Options ReplayOptions(const RecordingChecks& checks, const Options& options) {
  Options replay;
  replay.headless = true;
  replay.seed = checks.start->seed;
  replay.framesPerSecond = checks.start->framesPerSecond;
  // Without --max-seconds a replay may run a second past the recorded end,
  // and never more than a day of virtual time.
  constexpr double kLongestReplay = 24 * 3600;
  replay.maxSeconds = options.maxSeconds ? *options.maxSeconds
                                         : std::min(static_cast<double>(checks.end->t_us) / 1e6 + 1,
                                                    kLongestReplay);
  return replay;
}

// How a replay ended.
struct ReplayedEnd {
  RecordingEnd end;
  std::vector<int> scores;  // what each game played from the title ended with
  int hostCode = 0;         // the automation host's exit code: kGaveUp when it gave up
  int programCode = 0;      // the game's own, a run-time error's number for one
};

// Runs the game of `host` to its end, `watcher` seeing every moment.
ReplayedEnd RunReplay(AutomationHost& host, const Options& replay,
                      const AutomationHost::MomentWatcher& watcher) {
  EndedGames games;
  host.WatchMoments([&](Moment moment, const GameState& state, std::uint64_t t_us) {
    games.OnMoment(moment, state, t_us);
    if (watcher) watcher(moment, state, t_us);
  });
  ReplayedEnd replayed;
  replayed.programCode = RunGame(
      host, replay, *replay.seed, [&](Game& game) { host.Start(game); },
      [&](Game& game, int exitCode) {
        replayed.end = EndChecksOf(game);
        replayed.scores = ScoresOf(games, game.state);
        replayed.hostCode = host.Finish(game, exitCode);
      });
  return replayed;
}

}  // namespace

double ReplayBudget::ProcessorSecondsFor(std::uint64_t recorded_us) const {
  // With the default budget ten recorded minutes allow 1 + 0.004 * 600 = 3.4 s, and the cap of 30
  // s is reached at 7250 recorded seconds.
  return std::min(leastSeconds + secondsPerRecordedSecond * static_cast<double>(recorded_us) / 1e6,
                  mostSeconds);
}

std::string_view MismatchField(const Verdict& verdict) {
  constexpr std::string_view kMismatch = "mismatch ";
  // The result is a view into verdict.text, so the verdict must outlive it. "mismatch score: ..."
  // gives "score".
  const std::string_view text = verdict.text;
  if (verdict.kind != Verdict::Kind::Mismatch || !text.starts_with(kMismatch)) return {};
  const std::string_view rest = text.substr(kMismatch.size());
  return rest.substr(0, rest.find(':'));
}

Verdict VerifyRecording(std::string_view text, const Options& options, const ReplayBudget& budget,
                        const AutomationHost::MomentWatcher& watcher, std::string* ownRecording) {
  RecordingChecks checks;
  KeyScript script;
  if (std::optional<Verdict> refused = ReadForReplay(text, checks, script)) return *refused;
  if (checks.start->highDat) {
    if (const int failed = WriteHighDat(*checks.start->highDat))
      return Unable("cannot write HIGH.DAT in the scratch directory: " +
                    std::string(std::strerror(failed)));
  }

  const Options replay = ReplayOptions(checks, options);
  AutomationHost host(replay, {checks.start->seed, std::move(script)});
  if (ownRecording) {
    // The pace is declared, not played: the same keys at another pace are the same run.
    RecordingStart start = *checks.start;
    start.pace = kFullPace;
    host.KeepRecording(start);
  }
  const double processorSeconds = budget.ProcessorSecondsFor(checks.end->t_us);
  host.LimitProcessorTime(processorSeconds);
  if (budget.framesAfterLastKey) host.LimitFramesAfterLastKey(*budget.framesAfterLastKey);
  const ReplayedEnd replayed = RunReplay(host, replay, watcher);
  if (ownRecording) *ownRecording = host.RecordedText();

  const RecordingEnd& recorded = *checks.end;
  const bool sameEnd = replayed.end.score == recorded.score && replayed.end.t_us == recorded.t_us &&
                       replayed.end.stateChecksum == recorded.stateChecksum;
  if (!sameEnd && DiskFailed(replayed.programCode))
    return Unable("the scratch directory's disk failed under the game (run-time error " +
                  std::to_string(replayed.programCode) + ")");
  if (replayed.hostCode == exit_code::kGaveUp) {
    return Mismatch("time",
                    "recorded " + SecondsText(recorded.t_us) + ", the replay gave up " +
                        GaveUpBecause(host, replayed.end.t_us, *replay.maxSeconds, processorSeconds,
                                      budget.framesAfterLastKey.value_or(0)) +
                        " after " + SecondsText(replayed.end.t_us));
  }
  Verdict verdict = CompareEnds(recorded, replayed.end, replayed.scores);
  // A practice pace changes nothing in the replay; the line says it was played at one.
  if (verdict.kind == Verdict::Kind::Ok && checks.pace < kFullPace)
    verdict.text += " pace " + std::to_string(checks.pace);
  return verdict;
}

}  // namespace zizuvu
