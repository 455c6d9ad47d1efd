#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "base/ReadFully.h"
#include "base/StandardOutput.h"
#include "host/headless/Verify.h"
#include "host/keys/LoadKeyScript.h"
#include "host/options/ExitCodes.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

namespace {

constexpr std::size_t kLongestVerdict = 1000;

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

// In the child: verifies one file in `scratch` and writes the verdict to `out`
// as its kind's digit and its text.
[[noreturn]] void VerifyInChild(const std::string& path, const std::string& scratch,
                                const Options& options, int out) {
  Verdict verdict;
  if (const auto text = ReadRecording(path, verdict)) {
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (chdir(scratch.c_str()) != 0 || quiet < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) {
      verdict = {Verdict::Kind::Unable, "unable: cannot use a scratch directory"};
    } else {
      verdict = VerifyRecording(*text, options);
    }
  }
  if (verdict.text.size() > kLongestVerdict) verdict.text.resize(kLongestVerdict);
  const std::string message = std::to_string(static_cast<int>(verdict.kind)) + verdict.text;
  const bool written =
      write(out, message.data(), message.size()) == static_cast<ssize_t>(message.size());
  _exit(written ? 0 : 1);
}

struct Replay {
  std::size_t file;
  std::string scratch;
  int pipe;
};

// The signals that end a verification early, as the break key ends the game,
// and the end of a child: the parent takes them one at a time where it
// waits, so it never misses one and always cleans up after its children.
class VerifySignals {
 public:
  VerifySignals() {
    sigemptyset(&waited_);
    for (const int waited : {SIGCHLD, SIGINT, SIGTERM})
      sigaddset(&waited_, waited);
    // A child's end must be seen, also when the program was started with it ignored.
    signal(SIGCHLD, SIG_DFL);
    // A closed standard output is a failed write, not the end of the program.
    oldPipe_ = signal(SIGPIPE, SIG_IGN);
    pthread_sigmask(SIG_BLOCK, &waited_, &oldMask_);
  }
  ~VerifySignals() { Restore(); }

  // The next signal: SIGCHLD, or one that ends the verification.
  int Wait() const {
    for (;;) {
      if (const int caught = sigwaitinfo(&waited_, nullptr); caught > 0) return caught;
    }
  }

  // The signals as the program had them: in a child, and at the end.
  void Restore() const {
    signal(SIGPIPE, oldPipe_);
    pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }

 private:
  sigset_t waited_;
  sigset_t oldMask_;
  sighandler_t oldPipe_;
};

// The verdict a finished child left in its pipe.
Verdict Collect(const Replay& replay, int status) {
  std::string message;
  char buffer[512];
  ssize_t got;
  while ((got = read(replay.pipe, buffer, sizeof buffer)) > 0)
    message.append(buffer, static_cast<std::size_t>(got));
  close(replay.pipe);
  std::error_code ignored;
  std::filesystem::remove_all(replay.scratch, ignored);
  if (WIFSIGNALED(status)) {
    return {Verdict::Kind::Mismatch,
            "mismatch replay: it crashed (signal " + std::to_string(WTERMSIG(status)) + ")"};
  }
  if (message.empty() || message[0] < '0' || message[0] > '3') {
    return {Verdict::Kind::Mismatch, "mismatch replay: it ended without a verdict"};
  }
  return {static_cast<Verdict::Kind>(message[0] - '0'), message.substr(1)};
}

std::string ScratchTemplate() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/zizuvu-verify-XXXXXX";
}

// Starts the replay of file `index`; a verdict at once when it cannot start.
std::optional<Verdict> Start(std::size_t index, const Options& options,
                             const VerifySignals& signals, std::map<pid_t, Replay>& running) {
  std::string scratch = ScratchTemplate();
  if (!mkdtemp(scratch.data())) {
    return Verdict{Verdict::Kind::Unable,
                   std::string("unable: no scratch directory: ") + std::strerror(errno)};
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    rmdir(scratch.c_str());
    return Verdict{Verdict::Kind::Mismatch, "mismatch replay: cannot start it"};
  }
  const pid_t child = fork();
  if (child == 0) {
    signals.Restore();
    close(ends[0]);
    VerifyInChild(options.recordingFiles[index], scratch, options, ends[1]);
  }
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    rmdir(scratch.c_str());
    return Verdict{Verdict::Kind::Mismatch, "mismatch replay: cannot start it"};
  }
  running[child] = {index, scratch, ends[0]};
  return std::nullopt;
}

// Ends every replay still running and removes its scratch directory.
void StopAll(std::map<pid_t, Replay>& running) {
  for (const auto& [child, replay] : running)
    kill(child, SIGKILL);
  for (const auto& [child, replay] : running) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(replay.pipe);
    std::error_code ignored;
    std::filesystem::remove_all(replay.scratch, ignored);
  }
  running.clear();
}

}  // namespace

int Verify(const Options& options) {
  const std::vector<std::string>& files = options.recordingFiles;
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  const std::size_t jobs = options.jobs > 0
                               ? static_cast<std::size_t>(options.jobs)
                               : static_cast<std::size_t>(processors > 0 ? processors : 1);
  const VerifySignals signals;
  std::vector<std::optional<Verdict>> verdicts(files.size());
  std::map<pid_t, Replay> running;
  std::size_t next = 0, printed = 0;
  bool mismatch = false, notARecording = false, unable = false;
  while (printed < files.size()) {
    while (next < files.size() && running.size() < jobs) {
      verdicts[next] = Start(next, options, signals, running);
      ++next;
    }
    if (!running.empty()) {
      if (signals.Wait() != SIGCHLD) {
        StopAll(running);
        return exit_code::kBreak;
      }
      int status = 0;
      pid_t child;
      while ((child = waitpid(-1, &status, WNOHANG)) > 0) {
        if (const auto found = running.find(child); found != running.end()) {
          verdicts[found->second.file] = Collect(found->second, status);
          running.erase(found);
        }
      }
    }
    // Lines in the order the files were named, each as soon as it can go.
    for (; printed < files.size() && verdicts[printed]; ++printed) {
      const Verdict& verdict = *verdicts[printed];
      if (!WriteStandardOutput(files[printed] + ": " + verdict.text + "\n")) {
        StopAll(running);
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
