/*
 * Starts a program with fork and exec, then follows it by polling rather than blocking, so a test
 * can give up after a time limit. Wait is the one place that collects the exit status; it stores
 * the result in ended_ and code_, which the destructor and Signal consult before using the process
 * id.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace zizuvu::test {

using namespace std::chrono_literals;

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& dir,
                           const std::string& outputFile, int keepFd) {
  pid_ = fork();
  // The parent leaves here, as it does with pid_ at -1 when fork fails; everything below runs in
  // the child.
  if (pid_ != 0) return;
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  // putenv keeps the pointer instead of copying, so `e` must refer to the caller's string, which
  // lives until the exec.
  for (const std::string& e : env)
    putenv(const_cast<char*>(e.c_str()));
  const std::string out = outputFile.empty() ? "/dev/null" : outputFile;
  const std::string err = outputFile.empty() ? "/dev/null" : outputFile + ".err";
  dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
  dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only if execvp fails. _exit skips the exit handlers and buffered output inherited from
  // the test process.
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    Wait(5s);
  }
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && !ended_) kill(pid_, signal);
}

int ChildProcess::Wait(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ended_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once collected, the id may be reused by the system, so it must not be waited for or
      // signalled again.
      ended_ = true;
      // Death by a signal is reported as 128 plus its number: SIGKILL, 9, gives 137.
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // Tested after waitpid, so a limit of zero still looks once, which Running relies on.
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(20ms);
  }
  return code_;
}

bool ChildProcess::Running() {
  return Wait(0ms) == -1;
}

std::optional<int> ChildProcess::PollTimeout() const {
#ifdef SYS_poll
  // "NUMBER ARG1 ARG2 ARG3 ..." while blocked in a system call; poll's third
  // argument is its timeout.
  std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  unsigned long fds = 0, count = 0, timeout = 0;
  // The call number is decimal and its arguments are hexadecimal. A process that is not blocked
  // shows the word "running", which fails the first read.
  if (in >> number >> std::hex >> fds >> count >> timeout && number == SYS_poll) {
    return static_cast<int>(timeout);
  }
#endif
  // Where the system has only ppoll(), the timeout is not among the arguments.
  return std::nullopt;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(150ms);
  }
  // One last try, for a condition that came true during the final sleep.
  return condition();
}

}  // namespace zizuvu::test
