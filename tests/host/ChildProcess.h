#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zizuvu::test {

// A child process of our own, ended by its id when the test lets it go.
class ChildProcess {
 public:
  // Runs `args` in `dir` with `env` added; standard output and error go to
  // `outputFile` and `outputFile`.err, or nowhere when it is empty. `keepFd`
  // stays open in the child.
  ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& dir, const std::string& outputFile, int keepFd = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int Pid() const { return pid_; }
  void Signal(int signal) const;
  // The exit code, or -1 if it has not ended within `limit`.
  int Wait(std::chrono::milliseconds limit);
  bool Running();
  // When the process's main thread is blocked in poll(): the timeout it gave,
  // in milliseconds (negative: none), as /proc shows the call.
  std::optional<int> PollTimeout() const;

 private:
  int pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};

// Asks `condition` until it holds or `limit` has passed; whether it held.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace zizuvu::test
