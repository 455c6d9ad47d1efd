#include "host/headless/ReplayProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace zizuvu {

namespace {

// What the child needs between its start and its exec or work, made before
// it starts: it may share this process's memory and may allocate nothing.
struct ChildSetup {
  const ReplayStart& start;
  const char* program;  // none for the work
  char* const* argv;
  const char* directory;
  int input;  // none: the null device
  int output;
  int gaveUp;  // written to when the child cannot become the replay
  const ChildUser* user;
  pid_t parent;
};

// The child's standard descriptors, the signals' handling and mask, the
// scratch directory, the user and death with its parent. A change of user
// clears the death signal, so it comes after; a parent that died before the
// signal was set has already handed the child to another.
bool Prepare(const ChildSetup& setup) {
  if (setup.program) {
    // Through the system call itself: the C library refuses the signals it
    // keeps for its threads, and one ignored by whoever started the server
    // would stay ignored across the exec.
    struct {
      void (*handler)(int) = SIG_DFL;
      unsigned long flags = 0;
      void (*restorer)() = nullptr;
      std::uint64_t mask = 0;
    } standard;
    for (int signal = 1; signal <= 64; ++signal) {
      if (signal != SIGKILL && signal != SIGSTOP)
        syscall(SYS_rt_sigaction, signal, &standard, nullptr, sizeof standard.mask);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const ChildUser* user = setup.user;
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  return nothing >= 0 && dup2(setup.input >= 0 ? setup.input : nothing, 0) == 0 &&
         dup2(setup.output, 1) == 1 && dup2(nothing, 2) == 2 && chdir(setup.directory) == 0 &&
         (!user || (syscall(SYS_setgroups, 0, nullptr) == 0 &&
                    syscall(SYS_setresgid, user->gid, user->gid, user->gid) == 0 &&
                    syscall(SYS_setresuid, user->uid, user->uid, user->uid) == 0)) &&
         prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == setup.parent;
}

// Tells the parent that the child cannot become the replay, and ends it.
[[noreturn]] void GiveUp(int gaveUp) {
  [[maybe_unused]] const ssize_t wrote = write(gaveUp, "!", 1);
  _exit(127);
}

int BecomeReplay(void* argument) {
  const auto& setup = *static_cast<const ChildSetup*>(argument);
  if (!Prepare(setup)) GiveUp(setup.gaveUp);
  if (setup.program) {
    char* const environment[] = {nullptr};
    execve(setup.program, setup.argv, environment);
    GiveUp(setup.gaveUp);
  }
  close_range(3, ~0U, 0);
  _exit(setup.start.work());
}

// Starts the child as BecomeReplay says: -1 when there is no process for it.
pid_t StartChild(ChildSetup& setup) {
  constexpr std::size_t kStackBytes = 64 << 10;
  const std::unique_ptr<char[]> stack(setup.program ? new char[kStackBytes] : nullptr);
  // No handler of this process's may run in a child that shares its memory,
  // nor in the work before its mask is set.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t pid;
  if (setup.program) {
    pid = clone(BecomeReplay, stack.get() + kStackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
  } else {
    pid = fork();
    if (pid == 0) BecomeReplay(&setup);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return pid;
}

// A pipe's two ends, each closed when it goes.
struct Pipe {
  FileDescriptor readEnd, writeEnd;

  bool Open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    return true;
  }
};

double SecondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

ReplayProcess::ReplayProcess(const ReplayStart& start)
    : scratch_(start.scratchPattern, start.user),
      input_(start.input),
      longestAnswer_(start.longestAnswer) {
  if (scratch_.Path().empty()) {
    failure_ = Failure::NoScratchDirectory;
    return;
  }
  failure_ = Start(start);
  if (failure_ != Failure::None) return;
  // A program's child has run it or given up by the time clone returns:
  // one that gave up is fed nothing.
  if (GaveUp()) toChild_.Close();
  if (toChild_.IsOpen()) fcntl(toChild_.Get(), F_SETFL, O_NONBLOCK);
}

ReplayProcess::Failure ReplayProcess::Start(const ReplayStart& start) {
  Pipe input, output, gaveUp;
  if ((!input_.empty() && !input.Open()) || !output.Open() || !gaveUp.Open()) {
    return Failure::NoProcess;
  }
  std::string argument = start.argument;
  char* const argv[] = {const_cast<char*>(start.program.c_str()), argument.data(), nullptr};
  ChildSetup setup{start,
                   start.program.empty() ? nullptr : start.program.c_str(),
                   argv,
                   scratch_.Path().c_str(),
                   input.readEnd.Get(),
                   output.writeEnd.Get(),
                   gaveUp.writeEnd.Get(),
                   start.user ? &*start.user : nullptr,
                   getpid()};
  pid_ = StartChild(setup);
  // The child's ends are its own.
  input.readEnd.Close();
  output.writeEnd.Close();
  gaveUp.writeEnd.Close();
  toChild_.Reset(input.writeEnd.Release());
  fromChild_.Reset(output.readEnd.Release());
  if (pid_ < 0) return Failure::NoProcess;
  ended_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  fcntl(fromChild_.Get(), F_SETFL, O_NONBLOCK);
  gaveUpPipe_.Reset(gaveUp.readEnd.Release());
  fcntl(gaveUpPipe_.Get(), F_SETFL, O_NONBLOCK);
  return Failure::None;
}

ReplayProcess::~ReplayProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool ReplayProcess::GaveUp() {
  char told;
  if (!gaveUp_ && read(gaveUpPipe_.Get(), &told, 1) == 1) gaveUp_ = true;
  return gaveUp_;
}

void ReplayProcess::Watch(pollfd& output, pollfd& input) const {
  output = {fromChild_.Get(), POLLIN, 0};
  input = {toChild_.Get(), POLLOUT, 0};
}

bool ReplayProcess::FeedAndRead(const pollfd& output, const pollfd& input) {
  if (toChild_.IsOpen() && (input.revents & (POLLOUT | POLLERR | POLLHUP))) {
    const ssize_t wrote = write(toChild_.Get(), input_.data() + fed_, input_.size() - fed_);
    if (wrote > 0) fed_ += static_cast<std::size_t>(wrote);
    if (wrote < 0 && errno != EAGAIN && errno != EINTR) fed_ = input_.size();
    if (fed_ == input_.size()) toChild_.Close();
  }
  if (output.revents & (POLLIN | POLLERR | POLLHUP)) {
    char buffer[65536];
    const ssize_t got = read(fromChild_.Get(), buffer, sizeof buffer);
    if (got == 0) return true;
    if (got > 0) {
      if (answer_.size() + static_cast<std::size_t>(got) > longestAnswer_) return true;
      answer_.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EAGAIN && errno != EINTR) {
      return true;
    }
  }
  return false;
}

int ReplayProcess::EndDescriptor() const {
  return ended_.IsOpen() ? ended_.Get() : fromChild_.Get();
}

void ReplayProcess::ReadAnswer() {
  const pollfd readable{fromChild_.Get(), POLLIN, POLLIN}, none{-1, 0, 0};
  std::size_t before;
  do {
    before = answer_.size();
  } while (!FeedAndRead(readable, none) && answer_.size() > before);
}

ReplayEnd ReplayProcess::Finish(ReplayEnd::How how) {
  toChild_.Close();
  fromChild_.Close();
  ReplayEnd end;
  end.how = how;
  if (pid_ <= 0) return end;
  if (how != ReplayEnd::How::Answered) kill(pid_, SIGKILL);
  rusage usage{};
  while (wait4(pid_, &end.status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  end.becameReplay = !GaveUp();
  end.answer = std::move(answer_);
  end.processorSeconds = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
  return end;
}

ReplayEnd FeedAndReadToEnd(ReplayProcess& process, std::chrono::steady_clock::time_point deadline,
                           const ReplayCutoff* cutoff) {
  bool stopped = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return process.Finish(stopped ? ReplayEnd::How::Stopped : ReplayEnd::How::PastDeadline);
    }
    pollfd watched[3];
    process.Watch(watched[0], watched[1]);
    watched[2] = {cutoff && !stopped ? cutoff->Descriptor() : -1, POLLIN, 0};
    if (poll(watched, 3, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return process.Finish(ReplayEnd::How::Answered);
    }
    if (watched[2].revents & POLLIN) {
      stopped = true;
      deadline = std::min(deadline, std::chrono::steady_clock::now() + cutoff->Grace());
    }
    if (process.FeedAndRead(watched[0], watched[1])) {
      return process.Finish(ReplayEnd::How::Answered);
    }
  }
}

}  // namespace zizuvu
