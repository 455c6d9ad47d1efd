#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace zizuvu {

// Log lines handed to a thread of their own to write, each with the UTC time
// it was added (2026-12-16T22:40:00.250Z) in front, so that a log nobody
// reads never stalls whoever logs. When `mostWaiting` lines wait, more are
// dropped and counted, and the writer tells how many once it writes again.
class ServerLog {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Writes text made of whole lines, as much of it as it can.
  using Sink = std::function<void(std::string_view text)>;

  ServerLog(std::size_t mostWaiting, std::chrono::milliseconds drainTime, Sink sink,
            Clock clock = std::chrono::system_clock::now);
  // Writes what waits, for at most the drain time: a writer stuck longer is
  // left behind, so that a stalled log never keeps the program from ending.
  ~ServerLog();
  ServerLog(const ServerLog&) = delete;
  ServerLog& operator=(const ServerLog&) = delete;

  // `line` written as one line, whatever line breaks it holds; never waits
  // on the writer.
  void Add(std::string_view line);

 private:
  struct Shared;

  std::chrono::milliseconds drainTime_;
  std::shared_ptr<Shared> shared_;
  std::thread writer_;
};

// A line in the running server's log, on standard error.
void LogLine(std::string_view line);

}  // namespace zizuvu
