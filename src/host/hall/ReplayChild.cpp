#include "host/hall/ReplayChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/hall/Confinement.h"
#include "host/hall/ReportText.h"
#include "host/hall/ScratchSpace.h"
#include "host/shared/ExitCodes.h"
#include "host/shared/ReadFully.h"
#include "host/shared/RecordingChecks.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

// A report names each game in a line of under a hundred bytes and ends with
// the replay's own recording, at most a few times as long as the one given
// (1 MiB); no replay within its time limits comes near this.
constexpr std::size_t kLongestReport = std::size_t{12} << 20;

ReplayReport Failed(const std::string& why) {
  ReplayReport report;
  report.verdict = {Verdict::Kind::Mismatch, "mismatch replay: " + why};
  report.field = "replay";
  return report;
}

// A scratch directory of its own for each replay; removed when it ends.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = ScratchBase() + "/zizuvu-replay-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Starts `program --replay-child` in `directory` with an empty environment,
// default signal handling, `input` as its standard input, `output` as its
// standard output and nothing else open. -1 when it cannot start.
pid_t SpawnChild(const std::string& program, const std::string& directory, int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies at 0 and 1 stay open across the exec, since dup2 does not pass on the close-on-exec
  // flag; the pipe ends they come from carry O_CLOEXEC and vanish there.
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // A blocked or ignored signal would stay so across the exec, so the mask is emptied and every
  // signal is set back to its default action. Neither takes effect without the matching flag
  // below.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string option(kReplayChildOption);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(option.c_str()), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

enum class Exchanged { Done, PastDeadline, Stopped };

// Feeds `text` to the child and reads what it writes until it closes its
// output or the deadline passes; once `cutoff` stops, the deadline is at
// most its grace away.
Exchanged Exchange(int input, int output, std::string_view text, std::string& answer,
                   std::chrono::steady_clock::time_point deadline, const ReplayCutoff* cutoff) {
  FileDescriptor in(input), out(output);
  fcntl(input, F_SETFL, O_NONBLOCK);
  std::size_t sent = 0;
  if (text.empty()) in.Reset(-1);
  bool stopped = false;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return stopped ? Exchanged::Stopped : Exchanged::PastDeadline;
    pollfd watched[3] = {{output, POLLIN, 0},
                         {in.IsOpen() ? input : -1, POLLOUT, 0},
                         {cutoff && !stopped ? cutoff->Descriptor() : -1, POLLIN, 0}};
    if (poll(watched, 3, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return Exchanged::Done;
    }
    if (watched[2].revents & POLLIN) {
      stopped = true;
      deadline = std::min(deadline, std::chrono::steady_clock::now() + cutoff->Grace());
    }
    if (watched[1].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t wrote = write(input, text.data() + sent, text.size() - sent);
      if (wrote > 0) sent += static_cast<std::size_t>(wrote);
      if (wrote < 0 && errno != EAGAIN && errno != EINTR) sent = text.size();
      if (sent == text.size()) in.Reset(-1);
    }
    if (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      const ssize_t got = read(output, buffer, sizeof buffer);
      if (got == 0) return Exchanged::Done;
      if (got > 0) {
        if (answer.size() + static_cast<std::size_t>(got) > kLongestReport) return Exchanged::Done;
        answer.append(buffer, static_cast<std::size_t>(got));
      } else if (errno != EAGAIN && errno != EINTR) {
        return Exchanged::Done;
      }
    }
  }
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

ReplayReport Judge(int status, Exchanged exchanged, const std::string& answer) {
  if (exchanged == Exchanged::PastDeadline)
    return Failed("it ran past its limit of wall-clock time");
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || signal == SIGKILL) {
      return Failed("it ran past its limit of processor time");
    }
    // No replay writes near the file size limit; a disk limited below it is ours.
    if (signal == SIGXFSZ)
      return {{Verdict::Kind::Unable, "unable: the scratch directory's file size limit"}, "", {}};
    return Failed("it ended by signal " + std::to_string(signal));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Failed("it ended without a report");
  if (const std::string version = ReportVersion(answer); version != ProgramVersion()) {
    return Failed("the replaying program is version " + (version.empty() ? "unknown" : version) +
                  ", not " + std::string(ProgramVersion()));
  }
  if (auto report = ReadReport(answer)) return std::move(*report);
  return Failed("its report was unreadable");
}

}  // namespace

ChildReplay ReplayInChild(const std::string& program, std::string_view text,
                          const ReplayLimits& limits, const ReplayCutoff* cutoff) {
  const ScratchDirectory scratch;
  int input[2], output[2];
  if (scratch.Path().empty() || pipe2(input, O_CLOEXEC) != 0) return {{}, true};
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return {{}, true};
  }
  const pid_t pid = SpawnChild(program, scratch.Path(), input[0], output[1]);
  close(input[0]);
  close(output[1]);
  if (pid < 0) {
    close(input[1]);
    close(output[0]);
    return {{}, true};
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(limits.wallSeconds));
  std::string answer;
  const Exchanged exchanged = Exchange(input[1], output[0], text, answer, deadline, cutoff);
  if (exchanged != Exchanged::Done) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const double spent = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (exchanged == Exchanged::Stopped) {
    return {.report = {}, .unavailable = false, .stopped = true, .processorSeconds = spent};
  }
  return {.report = Judge(status, exchanged, answer),
          .unavailable = false,
          .stopped = false,
          .processorSeconds = spent};
}

int RunReplayChild(const ReplayLimits& limits) {
  close_range(3, ~0U, 0);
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
  std::cout << WriteReport(report) << std::flush;
  return std::cout ? 0 : exit_code::kOutputFailed;
}

}  // namespace zizuvu
