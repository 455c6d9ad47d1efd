#include "host/store/SqlStore.h"

#include "host/store/Queries.h"
#include "host/store/Ranking.h"
#include "host/store/Schema.h"

namespace zizuvu {

namespace {

// Idle connections kept for the next callers; more are opened while busy.
constexpr std::size_t kIdleConnections = 8;
// How often a transaction aborted by a conflict with another runs again.
constexpr int kConflictAttempts = 4;

// The run's games, then the rank of the one it ranks: two statements, as a
// run and its games are committed together and never change.
std::optional<StoredRun> ReadRun(SqlConnection& connection, std::int64_t id) {
  const auto rows = connection.Run(queries::kRunById, {id});
  if (rows.empty()) return std::nullopt;
  StoredRun run;
  run.id = id;
  run.digest = rows[0].at(0).value_or("");
  run.version = rows[0].at(1).value_or("");
  run.pace = static_cast<int>(ColumnInt(rows[0].at(2)));
  run.received = ColumnInt(rows[0].at(3));
  for (const SqlRow& row : rows) {
    if (!row.at(4)) continue;  // a run that ended no game
    StoredGame game;
    game.score = static_cast<int>(ColumnInt(row.at(4)));
    game.level = static_cast<int>(ColumnInt(row.at(5)));
    game.name = row.at(6);
    game.virtualUs = static_cast<std::uint64_t>(ColumnInt(row.at(7)));
    game.digest = row.at(8).value_or("");
    run.games.push_back(std::move(game));
  }
  for (const SqlRow& ranked : connection.Run(queries::kRunRank, {id})) {
    // The ranked game is the first of the best of its digest in the run.
    StoredGame* best = nullptr;
    for (StoredGame& game : run.games)
      if (game.digest == ranked.at(0) && (!best || game.score > best->score)) best = &game;
    if (best) best->rank = ColumnInt(ranked.at(1));
  }
  return run;
}

struct Inserted {
  std::int64_t id = 0;
  bool existed = false;
};

Inserted InsertRun(SqlConnection& connection, const NewRun& run) {
  const auto inserted = connection.Run(
      queries::kInsertRun,
      {run.digest, run.version, std::int64_t{run.pace}, run.received, SqlBytes{run.recording}});
  if (inserted.empty())
    return {ColumnInt(connection.Run(queries::kRunByDigest, {run.digest}).at(0).at(0)), true};
  const std::int64_t id = ColumnInt(inserted[0].at(0));
  for (std::size_t index = 0; index < run.games.size(); ++index) {
    const StoredGame& game = run.games[index];
    const SqlValue name = game.name ? SqlValue(*game.name) : SqlValue(nullptr);
    connection.Run(queries::kInsertGame, {id, static_cast<std::int64_t>(index),
                                          std::int64_t{game.score}, std::int64_t{game.level}, name,
                                          static_cast<std::int64_t>(game.virtualUs), game.digest});
  }
  RankBestGame(connection, id, run.pace, run.received);
  return {id, false};
}

}  // namespace

SqlStore::SqlStore(ConnectionPool::Opener open) : pool_(std::move(open), kIdleConnections) {
  auto lease = pool_.Acquire();
  MigrateSchema(*lease);
}

StoredRun SqlStore::AddRun(const NewRun& run) {
  for (int attempt = 1;; ++attempt) {
    auto lease = pool_.Acquire();
    try {
      const Inserted inserted = InTransaction(
          *lease, [&](SqlConnection& connection) { return InsertRun(connection, run); });
      // Read back once the writer is free again.
      StoredRun stored = ReadRun(*lease, inserted.id).value();
      stored.existed = inserted.existed;
      return stored;
    } catch (const TransactionConflict& conflict) {
      if (attempt == kConflictAttempts) throw StoreUnavailable(conflict.what());
    }
  }
}

std::optional<StoredRun> SqlStore::Run(std::int64_t id) {
  auto lease = pool_.Acquire();
  return ReadRun(*lease, id);
}

std::optional<std::string> SqlStore::Recording(std::int64_t id) {
  auto lease = pool_.Acquire();
  const auto rows = (*lease).Run(queries::kRecording, {id});
  if (rows.empty()) return std::nullopt;
  return rows[0].at(0);
}

Board SqlStore::ReadBoard(const BoardQuery& query) {
  auto lease = pool_.Acquire();
  const auto rows = (*lease).Run(queries::kBoard,
                                 {std::int64_t{query.pace}, static_cast<std::int64_t>(query.period),
                                  PeriodBucket(query.period, query.at), std::int64_t{query.offset},
                                  std::int64_t{query.limit}});
  Board board;
  board.total = ColumnInt(rows.at(0).at(0));
  for (const SqlRow& row : rows) {
    if (!row.at(5)) continue;  // the single row of an empty page
    BoardEntry entry;
    // Ties are in the order the games came, so every game has a place of its own.
    entry.rank = query.offset + static_cast<std::int64_t>(board.entries.size()) + 1;
    entry.name = row.at(1).value_or("");
    entry.score = static_cast<int>(ColumnInt(row.at(2)));
    entry.level = static_cast<int>(ColumnInt(row.at(3)));
    entry.received = ColumnInt(row.at(4));
    entry.run = ColumnInt(row.at(5));
    board.entries.push_back(std::move(entry));
  }
  return board;
}

std::int64_t SqlStore::Generation() {
  auto lease = pool_.Acquire();
  return ColumnInt((*lease).Run(queries::kGeneration, {}).at(0).at(0));
}

}  // namespace zizuvu
