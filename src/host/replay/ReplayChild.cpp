#include "host/replay/ReplayChild.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "base/ReadFully.h"
#include "base/WriteFully.h"
#include "host/headless/ReplayProcess.h"
#include "host/options/ExitCodes.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/Confinement.h"
#include "host/replay/ReportCheck.h"
#include "host/replay/ReportText.h"
#include "host/replay/ScratchRoot.h"

namespace zizuvu {

namespace {

// A report names each game in a line of under a hundred bytes and ends with
// the replay's own recording, at most a few times as long as the one given
// (1 MiB); no replay within its time limits comes near this.
constexpr std::size_t kLongestReport = std::size_t{12} << 20;

ReplayReport FailedReplay(const std::string& why) {
  ReplayReport report;
  report.verdict = {Verdict::Kind::Mismatch, "mismatch replay: " + why};
  report.field = "replay";
  return report;
}

ChildReplay ChildReplayOf(ReplayReport report, std::string fault = {}) {
  ChildReplay replay;
  replay.report = std::move(report);
  replay.fault = std::move(fault);
  return replay;
}

ChildReplay Unavailable() {
  ChildReplay replay;
  replay.unavailable = true;
  return replay;
}

// What the child's end and answer tell of the replay of `text` by a program
// that must be version `expected`.
ChildReplay ReportOfChild(const ReplayEnd& end, std::string_view text, std::string_view expected) {
  if (end.how == ReplayEnd::How::PastDeadline)
    return ChildReplayOf(FailedReplay("it ran past its limit of wall-clock time"));
  const int status = end.status;
  const std::string& answer = end.answer;
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || signal == SIGKILL) {
      return ChildReplayOf(FailedReplay("it ran past its limit of processor time"));
    }
    // No replay writes near the file size limit; a disk limited below it is ours.
    if (signal == SIGXFSZ) {
      ReplayReport unable;
      unable.verdict = {Verdict::Kind::Unable, "unable: the scratch directory's file size limit"};
      return ChildReplayOf(std::move(unable));
    }
    if (signal == SIGSYS) {
      const std::string why = "it made a system call outside its list";
      return ChildReplayOf(FailedReplay(why), why);
    }
    return ChildReplayOf(FailedReplay("it ended by signal " + std::to_string(signal)));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return ChildReplayOf(FailedReplay("it ended without a report"));
  }
  if (const std::string version = ReportVersion(answer); version != expected) {
    return ChildReplayOf(FailedReplay("the replaying program is version " +
                                      (version.empty() ? "unknown" : version) + ", not " +
                                      std::string(expected)));
  }
  std::optional<ReplayReport> report = ReadReport(answer, expected);
  if (!report) return ChildReplayOf(FailedReplay("its report was unreadable"));
  if (const std::string doubt = ReportDoubt(*report, text); !doubt.empty()) {
    return ChildReplayOf(FailedReplay(doubt), "its report cannot be true: " + doubt);
  }
  return ChildReplayOf(std::move(*report));
}

}  // namespace

bool FindReplayUser(std::optional<ChildUser>& user) {
  user.reset();
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0) return false;
  user = ChildUser{nobody->pw_uid, nobody->pw_gid};
  return true;
}

ChildReplay ReplayInChild(const std::string& program, std::string_view text,
                          const ReplayLimits& limits, const ReplayCutoff* cutoff,
                          std::string_view version) {
  // No replay runs as root, whom the limit on processes does not hold.
  if (geteuid() == 0 && (!limits.user || limits.user->uid == 0)) return Unavailable();
  ReplayProcess process({.scratchPattern = ScratchPatternInRoot(),
                         .user = limits.user,
                         .program = program,
                         .argument = std::string(kReplayChildOption),
                         .work = {},
                         .input = text,
                         .longestAnswer = kLongestReport});
  if (process.Failed() != ReplayProcess::Failure::None) return Unavailable();
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(limits.wallSeconds));
  const ReplayEnd end = FeedAndReadToEnd(process, deadline, cutoff);
  if (!end.becameReplay) return Unavailable();
  ChildReplay replay;
  if (end.how == ReplayEnd::How::Stopped) {
    replay.stopped = true;
  } else {
    replay = ReportOfChild(end, text, version);
  }
  replay.processorSeconds = end.processorSeconds;
  return replay;
}

int RunReplayChild(const ReplayLimits& limits) {
  close_range(3, ~0U, 0);
  // The report goes out on a descriptor of its own and standard output to
  // nowhere: what the game itself writes as it stops (a run-time error's
  // words on a full disk, say) is never read as the report.
  const int reportOut = dup(STDOUT_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (reportOut < 0 || nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0) return exit_code::kSoftware;
  close(nowhere);
  ReplayBudget budget;
  budget.framesAfterLastKey = limits.framesAfterLastKey;
  if (!ConfineReplay(budget.mostSeconds + 1, limits.memoryBytes)) return exit_code::kSoftware;
  std::string text(limits.recordingBytes + 1, '\0');
  const long got = ReadFully(0, text.data(), static_cast<long>(text.size()));
  if (got < 0) return exit_code::kOutputFailed;
  text.resize(static_cast<std::size_t>(got));
  ReplayReport report;
  if (text.size() > limits.recordingBytes) {
    report.verdict = {Verdict::Kind::NotARecording, "not a recording: too large"};
  } else {
    report = ReplayGames(text, budget);
  }
  report.recordingSum = RecordingSum(text);
  return WriteFully(reportOut, WriteReport(report)) == 0 ? 0 : exit_code::kOutputFailed;
}

}  // namespace zizuvu
