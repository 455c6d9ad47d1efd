#pragma once

#include <atomic>
#include <map>
#include <stdexcept>

#include "host/store/Store.h"

namespace zizuvu {

// A store in memory for the server's tests: runs by id, one board that
// holds `board`, and counts of what was asked of it. `down` fails as a
// database out of reach does, `refusing` as one that refuses a statement.
class FakeStore : public Store {
 public:
  StoredRun AddRun(const NewRun& run) override {
    if (down) throw StoreUnavailable("database is down");
    if (refusing) throw std::runtime_error("the statement is refused");
    for (const auto& [id, stored] : runs)
      if (stored.digest == run.digest) {
        StoredRun again = stored;
        again.existed = true;
        return again;
      }
    StoredRun stored{.id = static_cast<std::int64_t>(runs.size()) + 1,
                     .existed = false,
                     .digest = run.digest,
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
    const auto found = runs.find(id);
    if (found == runs.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> Recording(std::int64_t id) override {
    const auto found = recordings.find(id);
    if (found == recordings.end()) return std::nullopt;
    return found->second;
  }
  Board ReadBoard(const BoardQuery& query) override {
    ++boardReads;
    if (refusing) throw std::runtime_error("the statement is refused");
    lastQuery = query;
    return board;
  }
  std::int64_t Generation() override {
    ++generationReads;
    if (down) throw StoreUnavailable("database is down");
    return generation;
  }

  bool down = false;
  bool refusing = false;
  std::int64_t generation = 1;
  Board board;
  BoardQuery lastQuery;
  std::atomic<int> boardReads{0}, generationReads{0};
  std::map<std::int64_t, StoredRun> runs;
  std::map<std::int64_t, std::string> recordings;
};

}  // namespace zizuvu
