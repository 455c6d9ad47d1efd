#include "host/service/ServerLog.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <utility>

namespace zizuvu {

namespace {

// Some seconds of a busy server's requests.
constexpr std::size_t kMostWaiting = 10000;
constexpr std::chrono::seconds kDrainTime{2};

std::string Stamped(std::chrono::system_clock::time_point when, std::string_view line) {
  const auto milliseconds =
      std::chrono::floor<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char time[40];
  const std::size_t length = std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &parts);
  std::snprintf(time + length, sizeof time - length, ".%03dZ ",
                static_cast<int>(milliseconds % 1000));
  // A message from elsewhere (a database's) may end in a newline or hold
  // several lines: it stays one line, after its time.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  std::string stamped = time;
  for (const char ch : line)
    stamped += ch == '\n' || ch == '\r' ? ' ' : ch;
  stamped += '\n';
  return stamped;
}

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

struct ServerLog::Shared {
  Shared(std::size_t most, Sink writeText, Clock now)
      : mostWaiting(most), sink(std::move(writeText)), clock(std::move(now)) {}

  std::size_t mostWaiting;
  Sink sink;
  Clock clock;
  std::mutex mutex;
  std::condition_variable added, finished;
  std::deque<std::string> lines;
  std::size_t dropped = 0;
  bool stopping = false;
  bool done = false;

  void Write() {
    std::unique_lock lock(mutex);
    for (;;) {
      added.wait(lock, [this] { return stopping || !lines.empty(); });
      if (lines.empty()) break;
      // Lines are dropped only while the queue is full: all of them came
      // after the lines taken here.
      const std::deque<std::string> taken = std::exchange(lines, {});
      const std::size_t lost = std::exchange(dropped, 0);
      lock.unlock();
      std::string text;
      for (const std::string& line : taken)
        text += line;
      if (lost > 0)
        text += Stamped(clock(), "zizuvu-server: " + std::to_string(lost) +
                                     " log lines dropped: the log was not written fast enough");
      sink(text);
      lock.lock();
    }
    done = true;
    finished.notify_all();
  }
};

ServerLog::ServerLog(std::size_t mostWaiting, std::chrono::milliseconds drainTime, Sink sink,
                     Clock clock)
    : drainTime_(drainTime),
      shared_(std::make_shared<Shared>(mostWaiting, std::move(sink), std::move(clock))),
      writer_([shared = shared_] { shared->Write(); }) {}

ServerLog::~ServerLog() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->added.notify_one();
  const bool drained =
      shared_->finished.wait_for(lock, drainTime_, [this] { return shared_->done; });
  lock.unlock();
  if (drained) {
    writer_.join();
  } else {
    writer_.detach();
  }
}

void ServerLog::Add(std::string_view line) {
  std::string stamped = Stamped(shared_->clock(), line);
  std::lock_guard lock(shared_->mutex);
  if (shared_->lines.size() >= shared_->mostWaiting) {
    ++shared_->dropped;
    return;
  }
  shared_->lines.push_back(std::move(stamped));
  shared_->added.notify_one();
}

void LogLine(std::string_view line) {
  static ServerLog log(kMostWaiting, kDrainTime, WriteStandardError);
  log.Add(line);
}

}  // namespace zizuvu
