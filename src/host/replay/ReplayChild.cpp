#include "host/replay/ReplayChild.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>

#include "base/ReadFully.h"
#include "host/options/ExitCodes.h"
#include "host/recording/RecordingChecks.h"
#include "host/replay/Confinement.h"
#include "host/replay/ReportCheck.h"
#include "host/replay/ReportText.h"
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

ChildReplay Told(ReplayReport report, std::string fault = {}) {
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

// What the child needs between its start and exec, made before it starts:
// it shares the server's memory until then and may allocate nothing.
struct ChildStart {
  const char* program;
  char* const* argv;
  const char* directory;
  int input;
  int output;
  const std::optional<ChildUser>* user;
  pid_t parent;
  int error;  // the child's errno when it could not exec
};

// The child's side of SpawnChild: the pipes as its standard input and
// output, no other file, default signal handling, the scratch directory,
// the replay's user and death with its parent, then the program.
int BecomeReplay(void* argument) {
  auto& start = *static_cast<ChildStart*>(argument);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal)
    sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const std::optional<ChildUser>& user = *start.user;
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // A change of user clears the death signal, so it comes after; a parent
  // that died before the signal was set has already handed us to another.
  const bool ready = nothing >= 0 && dup2(start.input, 0) == 0 && dup2(start.output, 1) == 1 &&
                     dup2(nothing, 2) == 2 && chdir(start.directory) == 0 &&
                     (!user || (syscall(SYS_setgroups, 0, nullptr) == 0 &&
                                syscall(SYS_setresgid, user->gid, user->gid, user->gid) == 0 &&
                                syscall(SYS_setresuid, user->uid, user->uid, user->uid) == 0)) &&
                     prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == start.parent;
  if (ready) {
    char* const environment[] = {nullptr};
    execve(start.program, start.argv, environment);
  }
  start.error = errno == 0 ? ECHILD : errno;
  _exit(127);
}

// Starts `program --replay-child` as BecomeReplay says, sharing this
// process's memory until the exec as posix_spawn does (a copy of a large
// server's page tables would cost more than the replay). -1 when it cannot
// start: no process, or no program to run.
pid_t SpawnChild(const std::string& program, const std::string& directory, int input, int output,
                 const std::optional<ChildUser>& user) {
  constexpr std::size_t kStackBytes = 64 << 10;
  const std::unique_ptr<char[]> stack(new char[kStackBytes]);
  std::string option(kReplayChildOption);
  char* const argv[] = {const_cast<char*>(program.c_str()), option.data(), nullptr};
  ChildStart start{program.c_str(), argv, directory.c_str(), input, output, &user, getpid(), 0};
  // No handler of the server's may run in the child while it shares memory.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  const pid_t pid =
      clone(BecomeReplay, stack.get() + kStackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0 || start.error == 0) return pid;
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return -1;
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

// What the child's end and answer tell of the replay of `text` by a program
// that must be version `expected`.
ChildReplay Judge(int status, Exchanged exchanged, const std::string& answer, std::string_view text,
                  std::string_view expected) {
  if (exchanged == Exchanged::PastDeadline)
    return Told(Failed("it ran past its limit of wall-clock time"));
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (signal == SIGXCPU || signal == SIGKILL) {
      return Told(Failed("it ran past its limit of processor time"));
    }
    // No replay writes near the file size limit; a disk limited below it is ours.
    if (signal == SIGXFSZ) {
      ReplayReport unable;
      unable.verdict = {Verdict::Kind::Unable, "unable: the scratch directory's file size limit"};
      return Told(std::move(unable));
    }
    if (signal == SIGSYS) {
      const std::string why = "it made a system call outside its list";
      return Told(Failed(why), why);
    }
    return Told(Failed("it ended by signal " + std::to_string(signal)));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Told(Failed("it ended without a report"));
  }
  if (const std::string version = ReportVersion(answer); version != expected) {
    return Told(Failed("the replaying program is version " +
                       (version.empty() ? "unknown" : version) + ", not " + std::string(expected)));
  }
  std::optional<ReplayReport> report = ReadReport(answer, expected);
  if (!report) return Told(Failed("its report was unreadable"));
  if (const std::string doubt = ReportDoubt(*report, text); !doubt.empty()) {
    return Told(Failed(doubt), "its report cannot be true: " + doubt);
  }
  return Told(std::move(*report));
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
  const ScratchDirectory scratch(limits.user);
  int input[2], output[2];
  if (scratch.Path().empty() || pipe2(input, O_CLOEXEC) != 0) return Unavailable();
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return Unavailable();
  }
  const pid_t pid = SpawnChild(program, scratch.Path(), input[0], output[1], limits.user);
  close(input[0]);
  close(output[1]);
  if (pid < 0) {
    close(input[1]);
    close(output[0]);
    return Unavailable();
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
  ChildReplay replay;
  if (exchanged == Exchanged::Stopped) {
    replay.stopped = true;
  } else {
    replay = Judge(status, exchanged, answer, text, version);
  }
  replay.processorSeconds = spent;
  return replay;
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
  report.recordingSum = RecordingSum(text);
  std::cout << WriteReport(report) << std::flush;
  return std::cout ? 0 : exit_code::kOutputFailed;
}

}  // namespace zizuvu
