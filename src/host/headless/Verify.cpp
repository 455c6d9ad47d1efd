#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "base/ReadFully.h"
#include "base/StandardOutput.h"
#include "host/headless/ReplayProcess.h"
#include "host/headless/ScratchDirectory.h"
#include "host/headless/Verify.h"
#include "host/keys/LoadKeyScript.h"
#include "host/options/ExitCodes.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

constexpr std::size_t kLongestVerdict = 1000;
constexpr const char* kCannotUseScratch = "unable: cannot use a scratch directory";

// Reads a recording; only a regular file, opened so that opening cannot block.
std::optional<std::string> ReadRecording(const std::string& path, Verdict& verdict) {
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file.IsOpen() || fstat(file.Get(), &status) != 0) {
    verdict.text = std::string("not a recording: cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    verdict.text = "not a recording: not a regular file";
    return std::nullopt;
  }
  if (status.st_size > static_cast<off_t>(kMostKeyScriptBytes)) {
    verdict.text = "not a recording: larger than " +
                   std::to_string(kMostKeyScriptBytes / (1024 * 1024)) + " MiB";
    return std::nullopt;
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  const long got = ReadFully(file.Get(), text.data(), static_cast<long>(text.size()));
  if (got < 0) {
    verdict.text = std::string("not a recording: cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(got));
  return text;
}

// In the child, in its scratch directory: verifies the file at `path` and
// writes the verdict to standard output as its kind's digit and its text.
// What the game itself prints goes nowhere.
int VerifyInChild(const std::string& path, const Options& options) {
  Verdict verdict;
  // Left open: the child's end closes it once its memory is gone, so that
  // the parent, seeing the end of the answer, waits for little more.
  const int answer = fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (const auto text = ReadRecording(path, verdict)) {
    if (answer < 0 || dup2(2, 1) != 1) {
      verdict = {Verdict::Kind::Unable, kCannotUseScratch};
    } else {
      verdict = VerifyRecording(*text, options);
    }
  }
  if (verdict.text.size() > kLongestVerdict) verdict.text.resize(kLongestVerdict);
  const std::string message = std::to_string(static_cast<int>(verdict.kind)) + verdict.text;
  const int out = answer >= 0 ? answer : 1;
  return write(out, message.data(), message.size()) == static_cast<ssize_t>(message.size()) ? 0 : 1;
}

// The signals that end a verification early, as the break key ends the
// game: the parent takes them where it waits for its children, so it always
// cleans up after them.
class VerifySignals {
 public:
  VerifySignals() {
    sigemptyset(&ending_);
    for (const int ending : {SIGINT, SIGTERM})
      sigaddset(&ending_, ending);
    // A child's end must be waited for, also when the program was started with it ignored.
    signal(SIGCHLD, SIG_DFL);
    // A closed standard output is a failed write, not the end of the program.
    oldPipe_ = signal(SIGPIPE, SIG_IGN);
    pthread_sigmask(SIG_BLOCK, &ending_, &oldMask_);
    descriptor_.Reset(signalfd(-1, &ending_, SFD_CLOEXEC));
    // Without a descriptor to wait on, a signal ends the program as it would.
    if (!descriptor_.IsOpen()) pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  ~VerifySignals() { Restore(); }

  // Readable once one has come, for poll.
  int Descriptor() const { return descriptor_.Get(); }

  // Takes the signal that came, so that it does not end the program when
  // the signals are restored.
  void Take() const {
    signalfd_siginfo taken;
    [[maybe_unused]] const ssize_t got = read(descriptor_.Get(), &taken, sizeof taken);
  }

  // The signals as the program had them: in a child, and at the end.
  void Restore() const {
    signal(SIGPIPE, oldPipe_);
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }

 private:
  sigset_t ending_;
  sigset_t oldMask_;
  sighandler_t oldPipe_;
  FileDescriptor descriptor_;
};

// The verdict a finished child gave, or what its end tells when it gave none.
Verdict VerdictOfChild(const ReplayEnd& end) {
  if (!end.becameReplay) return {Verdict::Kind::Unable, kCannotUseScratch};
  if (WIFSIGNALED(end.status)) {
    return {Verdict::Kind::Mismatch,
            "mismatch replay: it crashed (signal " + std::to_string(WTERMSIG(end.status)) + ")"};
  }
  const std::string& message = end.answer;
  if (message.empty() || message[0] < '0' || message[0] > '3') {
    return {Verdict::Kind::Mismatch, "mismatch replay: it ended without a verdict"};
  }
  return {static_cast<Verdict::Kind>(message[0] - '0'), message.substr(1)};
}

struct RunningReplay {
  std::size_t file;
  std::unique_ptr<ReplayProcess> process;
};

// `file` as a child in its scratch directory names it, when `here` is where it was named.
std::string PathFrom(const std::filesystem::path& here, const std::string& file) {
  return file.empty() || here.empty() ? file : (here / file).string();
}

// Starts the replay of file `index`; a verdict at once when it cannot start.
std::optional<Verdict> StartReplay(std::size_t index, const std::string& path,
                                   const Options& options, const VerifySignals& signals,
                                   std::vector<RunningReplay>& running) {
  auto process = std::make_unique<ReplayProcess>(
      ReplayStart{.scratchPattern = ScratchBase() + "/zizuvu-verify-XXXXXX",
                  .user = std::nullopt,
                  .program = {},
                  .argument = {},
                  .work =
                      [&] {
                        signals.Restore();
                        return VerifyInChild(path, options);
                      },
                  .input = {},
                  .longestAnswer = kLongestVerdict + 1});
  switch (process->Failed()) {
    case ReplayProcess::Failure::None:
      running.push_back({index, std::move(process)});
      return std::nullopt;
    case ReplayProcess::Failure::NoScratchDirectory:
      return Verdict{Verdict::Kind::Unable, std::string("unable: no scratch directory: ") +
                                                std::strerror(process->ScratchError())};
    case ReplayProcess::Failure::NoProcess:
      break;
  }
  return Verdict{Verdict::Kind::Mismatch, "mismatch replay: cannot start it"};
}

// Waits until a replay has answered or a signal has come: false for a signal.
// The verdicts of the replays that answered are in `verdicts`.
bool AwaitVerdicts(const VerifySignals& signals, std::vector<RunningReplay>& running,
                   std::vector<std::optional<Verdict>>& verdicts) {
  // A verdict fits in a pipe: each child is watched for its end alone.
  std::vector<pollfd> watched(running.size() + 1);
  watched[0] = {signals.Descriptor(), POLLIN, 0};
  for (std::size_t i = 0; i < running.size(); ++i)
    watched[i + 1] = {running[i].process->EndDescriptor(), POLLIN, 0};
  if (poll(watched.data(), watched.size(), -1) < 0) return true;
  if (watched[0].revents & POLLIN) {
    signals.Take();
    return false;
  }
  for (std::size_t i = running.size(); i-- > 0;) {
    if (watched[i + 1].revents != 0) {
      ReplayProcess& process = *running[i].process;
      process.ReadAnswer();
      verdicts[running[i].file] = VerdictOfChild(process.Finish(ReplayEnd::How::Answered));
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return true;
}

}  // namespace

int Verify(const Options& options) {
  const std::vector<std::string>& files = options.recordingFiles;
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  const std::size_t jobs = options.jobs > 0
                               ? static_cast<std::size_t>(options.jobs)
                               : static_cast<std::size_t>(processors > 0 ? processors : 1);
  const VerifySignals signals;
  // Each child reads its file from inside its scratch directory.
  std::error_code unknown;
  const std::filesystem::path here = std::filesystem::current_path(unknown);
  std::vector<std::optional<Verdict>> verdicts(files.size());
  // Ended, with their scratch directories removed, when they go.
  std::vector<RunningReplay> running;
  std::size_t next = 0, printed = 0;
  bool mismatch = false, notARecording = false, unable = false;
  while (printed < files.size()) {
    while (next < files.size() && running.size() < jobs) {
      verdicts[next] = StartReplay(next, PathFrom(here, files[next]), options, signals, running);
      ++next;
    }
    if (!running.empty() && !AwaitVerdicts(signals, running, verdicts)) return exit_code::kBreak;
    // Lines in the order the files were named, each as soon as it can go.
    for (; printed < files.size() && verdicts[printed]; ++printed) {
      const Verdict& verdict = *verdicts[printed];
      if (!WriteStandardOutput(files[printed] + ": " + verdict.text + "\n")) {
        return exit_code::kOutputFailed;
      }
      mismatch |= verdict.kind == Verdict::Kind::Mismatch;
      notARecording |= verdict.kind == Verdict::Kind::NotARecording;
      unable |= verdict.kind == Verdict::Kind::Unable;
    }
  }
  if (notARecording) return exit_code::kUsage;
  if (unable) return exit_code::kOutputFailed;
  return mismatch ? exit_code::kMismatch : exit_code::kSuccess;
}

}  // namespace zizuvu
