#pragma once

#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/headless/ReplayCutoff.h"
#include "host/headless/ScratchDirectory.h"
#include "platform/FileDescriptor.h"

namespace zizuvu {

// How a child replay starts. It runs in a scratch directory of its own made
// from `scratchPattern`, as `user` when given, with `input` on its standard
// input (the null device when there is none), its answer on its standard
// output and nothing on its standard error, its signals unblocked, and dies
// with the thread that started it.
struct ReplayStart {
  std::string scratchPattern;
  std::optional<ChildUser> user;
  // The program the child runs, as `program argument` with an empty
  // environment and every signal's default handling. It shares this
  // process's memory until the exec, as posix_spawn does: a copy of a large
  // server's page tables would cost more than the replay.
  std::string program;
  std::string argument;
  // Without a program: what a copy of this process does, with no file open
  // but its standard three and the signals' handling it had; its return
  // value is the child's exit code.
  std::function<int()> work;
  std::string_view input;  // must outlive the replay
  std::size_t longestAnswer = 0;
};

// How a child replay ended.
struct ReplayEnd {
  enum class How { Answered, PastDeadline, Stopped };
  How how = How::Answered;
  int status = 0;      // the child's, as waitpid tells it
  std::string answer;  // what it wrote, at most the longest answer
  // False when the child could not take its directory, user or program: it
  // then wrote nothing and ended at once.
  bool becameReplay = true;
  double processorSeconds = 0;  // what it spent, user and system
};

// One replay in a child process, from its start to its end; killed, waited
// for and its scratch directory removed when it goes before it has ended.
class ReplayProcess {
 public:
  enum class Failure {
    None,
    NoScratchDirectory,  // ScratchError() says why
    NoProcess,           // no pipe or no process: the machine is out of either
  };

  explicit ReplayProcess(const ReplayStart& start);
  ~ReplayProcess();
  ReplayProcess(const ReplayProcess&) = delete;
  ReplayProcess& operator=(const ReplayProcess&) = delete;

  Failure Failed() const { return failure_; }
  int ScratchError() const { return scratch_.Error(); }

  // What to poll for the next step of feeding the child and reading it.
  void Watch(pollfd& output, pollfd& input) const;
  // Feeds and reads what poll found ready. True once the answer is whole:
  // the child closed its output, or it wrote more than the longest answer,
  // or its output could not be read. Feeding a child that has ended raises
  // SIGPIPE, which the caller ignores.
  bool FeedAndRead(const pollfd& output, const pollfd& input);
  // Readable once the child has ended, for poll; where the kernel cannot
  // tell a process's end, readable once it has written. A caller whose
  // answers fit in a pipe may watch this alone, to be woken once a child,
  // and then take the answer with ReadAnswer.
  int EndDescriptor() const;
  // Reads what the child wrote, as far as it goes without waiting.
  void ReadAnswer();
  // Stops feeding and reading, kills the child unless `how` is Answered,
  // and waits for its end: once, for a process that started.
  ReplayEnd Finish(ReplayEnd::How how);

 private:
  // Starts the child in the scratch directory, with pipes to and from it.
  Failure Start(const ReplayStart& start);
  // Whether the child has told that it could not become the replay; not
  // yet, for one still on its way.
  bool GaveUp();

  ScratchDirectory scratch_;
  std::string_view input_;
  std::size_t longestAnswer_;
  Failure failure_ = Failure::None;
  pid_t pid_ = -1;
  FileDescriptor toChild_, fromChild_;
  FileDescriptor ended_;  // readable once the child has ended
  // Readable once the child has told that it could not become the replay.
  FileDescriptor gaveUpPipe_;
  bool gaveUp_ = false;
  std::size_t fed_ = 0;
  std::string answer_;
};

// Feeds and reads the child of `process` until its answer is whole or the
// deadline passes; once `cutoff`, when given, stops, the deadline is at most
// its grace away. Then finishes it.
ReplayEnd FeedAndReadToEnd(ReplayProcess& process, std::chrono::steady_clock::time_point deadline,
                           const ReplayCutoff* cutoff);

}  // namespace zizuvu
