#include "host/service/ServerLog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zizuvu {
namespace {

using namespace std::chrono_literals;

// 2026-12-16T22:40:00.250Z
std::chrono::system_clock::time_point Noon() {
  return std::chrono::system_clock::time_point(1797460800s + 250ms);
}

// What a log wrote, each write as it came.
struct Written {
  std::mutex mutex;
  std::vector<std::string> writes;

  ServerLog::Sink Sink() {
    return [this](std::string_view text) {
      std::lock_guard lock(mutex);
      writes.emplace_back(text);
    };
  }
  std::string All() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const std::string& text : writes)
      all += text;
    return all;
  }
};

TEST(ServerLog, PutsTheTimeBeforeEachLineAndKeepsTheirOrder) {
  Written written;
  std::string expected;
  {
    ServerLog log(100000, 30s, written.Sink(), Noon);
    for (int i = 0; i < 5000; ++i) {
      log.Add("line " + std::to_string(i));
      expected += "2026-12-16T22:40:00.250Z line " + std::to_string(i) + "\n";
    }
  }
  EXPECT_EQ(written.All(), expected);
}

TEST(ServerLog, KeepsEachMessageToOneLine) {
  Written written;
  {
    ServerLog log(10, 30s, written.Sink(), Noon);
    log.Add("PostgreSQL: server closed the connection\n\tunexpectedly\r\n");
    log.Add("forged\r2026-01-01T00:00:00.000Z GET /");
    log.Add("");
  }
  EXPECT_EQ(written.All(),
            "2026-12-16T22:40:00.250Z PostgreSQL: server closed the connection \tunexpectedly\n"
            "2026-12-16T22:40:00.250Z forged 2026-01-01T00:00:00.000Z GET /\n"
            "2026-12-16T22:40:00.250Z \n");
}

TEST(ServerLog, WritesTheMillisecondsOfEachLinesOwnTime) {
  Written written;
  std::vector<std::chrono::system_clock::time_point> times = {Noon() - 250ms, Noon() + 749ms,
                                                              Noon() + 24h + 5ms};
  std::size_t next = 0;
  {
    ServerLog log(10, 30s, written.Sink(), [&] { return times.at(next++); });
    for (int i = 0; i < 3; ++i)
      log.Add("x");
  }
  EXPECT_EQ(written.All(),
            "2026-12-16T22:40:00.000Z x\n2026-12-16T22:40:00.999Z x\n"
            "2026-12-17T22:40:00.255Z x\n");
}

// A sink that holds its first write until opened.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, open = false;
  Written written;

  ServerLog::Sink Sink() {
    return [this](std::string_view text) {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait(lock, [this] { return open; });
      lock.unlock();
      written.Sink()(text);
    };
  }
  void AwaitEntered() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

TEST(ServerLog, DropsLinesPastTheQueueAndTellsHowManyOnceItWritesAgain) {
  Gate gate;
  {
    ServerLog log(3, 30s, gate.Sink(), Noon);
    log.Add("a");
    gate.AwaitEntered();
    for (const char* line : {"b", "c", "d", "e", "f"})
      log.Add(line);
    gate.Open();
  }
  const std::string at = "2026-12-16T22:40:00.250Z ";
  EXPECT_EQ(gate.written.All(), at + "a\n" + at + "b\n" + at + "c\n" + at + "d\n" + at +
                                    "zizuvu-server: 2 log lines dropped: the log was not "
                                    "written fast enough\n");
}

TEST(ServerLog, EndsWithinItsDrainTimeWhenTheWriterIsStuck) {
  auto gate = std::make_shared<Gate>();
  // The writer left behind keeps its sink, and so the gate, for as long as it runs.
  auto log = std::make_unique<ServerLog>(
      10, 50ms, [gate](std::string_view text) { gate->Sink()(text); }, Noon);
  log->Add("stuck");
  gate->AwaitEntered();
  log->Add("waiting");
  auto ended = std::async(std::launch::async, [&log] { log.reset(); });
  const std::future_status status = ended.wait_for(60s);
  gate->Open();
  EXPECT_EQ(status, std::future_status::ready);
}

}  // namespace
}  // namespace zizuvu
