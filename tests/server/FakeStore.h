#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "host/store/Store.h"

namespace zizuvu {

// A store in memory for the server's tests: runs by id, one board that
// holds `board`, the records `records`, and counts of what was asked of it. `down` fails as a
// database out of reach does; a fault set with Fail is thrown from the call
// it names, or from every call; while stalled, every call waits.
class FakeStore : public Store {
 public:
  StoredRun AddRun(const NewRun& run) override {
    Throw("AddRun");
    if (down) throw StoreUnavailable("database is down");
    for (const auto& [id, stored] : runs)
      if (stored.identity == run.identity) {
        StoredRun again = stored;
        again.existed = true;
        return again;
      }
    StoredRun stored{.id = static_cast<std::int64_t>(runs.size()) + 1,
                     .existed = false,
                     .identity = run.identity,
                     .version = run.version,
                     .pace = run.pace,
                     .received = run.received,
                     .games = run.games};
    // The run's best game of more than 0 points ranks, first on the board.
    StoredGame* best = nullptr;
    for (StoredGame& game : stored.games)
      if (game.score > 0 && (!best || game.score > best->score)) best = &game;
    if (best) best->rank = 1;
    runs[stored.id] = stored;
    recordings[stored.id] = run.recording;
    ++generation;
    return stored;
  }
  std::optional<StoredRun> Run(std::int64_t id) override {
    Throw("Run");
    const auto found = runs.find(id);
    if (found == runs.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> Recording(std::int64_t id) override {
    Throw("Recording");
    const auto found = recordings.find(id);
    if (found == recordings.end()) return std::nullopt;
    return found->second;
  }
  bool SetRunHidden(std::int64_t id, bool hidden) override {
    Throw("SetRunHidden");
    const auto found = runs.find(id);
    if (found == runs.end()) return false;
    found->second.hidden = hidden;
    ++generation;
    return true;
  }
  bool DeleteRun(std::int64_t id) override {
    Throw("DeleteRun");
    if (runs.erase(id) == 0) return false;
    recordings.erase(id);
    ++generation;
    return true;
  }
  std::vector<std::int64_t> RunIdsAfter(std::int64_t after, int most) override {
    Throw("RunIdsAfter");
    std::vector<std::int64_t> ids;
    for (auto at = runs.upper_bound(after); at != runs.end() && std::ssize(ids) < most; ++at)
      ids.push_back(at->first);
    return ids;
  }
  Board ReadBoard(const BoardQuery& query) override {
    ++boardReads;
    Throw("ReadBoard");
    lastQuery = query;
    return board;
  }
  std::vector<Record> ReadRecords(std::optional<int> timed, Speed speed, int pace, int limit,
                                  int offset) override {
    Throw("ReadRecords");
    lastRecords = {timed, speed, pace, limit, offset};
    return records;
  }
  std::vector<Record> NewestRecords(int most) override {
    Throw("NewestRecords");
    return std::vector<Record>(
        records.begin(), records.begin() + std::min<std::ptrdiff_t>(most, std::ssize(records)));
  }
  // Players are not kept: every run the fake stores is anonymous.
  std::optional<StoredPlayer> Player(std::int64_t) override { return std::nullopt; }
  std::optional<PlayerRef> PlayerByKey(const std::string&) override { return std::nullopt; }
  bool RenamePlayer(std::int64_t, const std::string&) override { return false; }
  std::vector<PlayerRun> PlayerRuns(std::int64_t, int, int, bool) override { return {}; }
  std::vector<PersonalBest> PersonalBests(std::int64_t) override { return {}; }
  std::vector<PlayerRef> FindPlayers(const std::string&, int, int) override { return {}; }
  std::int64_t Generation() override {
    ++generationReads;
    Throw("Generation");
    if (down) throw StoreUnavailable("database is down");
    return generation;
  }

  // From now on `call` ("AddRun", "Run", ...; empty: every call) throws
  // `fault`; none: no call throws.
  void Fail(std::exception_ptr fault, std::string call = "") {
    std::lock_guard lock(faultMutex_);
    fault_ = std::move(fault);
    faultyCall_ = std::move(call);
  }

  void Stall(bool stalled) {
    {
      std::lock_guard lock(faultMutex_);
      stalled_ = stalled;
    }
    resumed_.notify_all();
  }

  std::atomic<bool> down{false};
  std::atomic<std::int64_t> generation{1};
  Board board;
  BoardQuery lastQuery;
  // What ReadRecords gives, and what it was last asked.
  std::vector<Record> records;
  struct RecordsQuery {
    std::optional<int> timed;
    Speed speed = Speed::Normal;
    int pace = 0, limit = 0, offset = 0;
  } lastRecords;
  std::atomic<int> boardReads{0}, generationReads{0};
  std::map<std::int64_t, StoredRun> runs;
  std::map<std::int64_t, std::string> recordings;

 private:
  void Throw(std::string_view call) {
    std::unique_lock lock(faultMutex_);
    resumed_.wait(lock, [this] { return !stalled_; });
    if (fault_ && (faultyCall_.empty() || faultyCall_ == call)) std::rethrow_exception(fault_);
  }

  std::mutex faultMutex_;
  std::exception_ptr fault_;
  std::string faultyCall_;
  bool stalled_ = false;
  std::condition_variable resumed_;
};

}  // namespace zizuvu
