#include "host/store/SqlStore.h"

#include <chrono>

#include "host/store/Queries.h"
#include "host/store/Schema.h"

namespace zizuvu {

namespace {

// What the schema's migration may take, a statement at a time: on a large
// hall a new index is written over every row.
constexpr std::chrono::minutes kMigrationTime{10};
// How often a transaction aborted by a conflict with another runs again.
constexpr int kConflictAttempts = 4;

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
    if (row.at(9)) game.rank = ColumnInt(row[9]);
    run.games.push_back(std::move(game));
  }
  return run;
}

StoredRun InsertRun(SqlConnection& connection, const NewRun& run) {
  const auto inserted = connection.Run(
      queries::kInsertRun,
      {run.digest, run.version, std::int64_t{run.pace}, run.received, SqlBytes{run.recording}});
  const bool existed = inserted.empty();
  const std::int64_t id =
      existed ? ColumnInt(connection.Run(queries::kRunByDigest, {run.digest}).at(0).at(0))
              : ColumnInt(inserted[0].at(0));
  if (!existed) {
    for (std::size_t index = 0; index < run.games.size(); ++index) {
      const StoredGame& game = run.games[index];
      const SqlValue name = game.name ? SqlValue(*game.name) : SqlValue(nullptr);
      connection.Run(
          queries::kInsertGame,
          {id, static_cast<std::int64_t>(index), std::int64_t{game.score}, std::int64_t{game.level},
           name, static_cast<std::int64_t>(game.virtualUs), game.digest});
      connection.Run(queries::kRankGame,
                     {game.digest, id, std::int64_t{run.pace}, std::int64_t{game.score},
                      std::int64_t{game.level}, name, run.received});
    }
  }
  StoredRun stored = ReadRun(connection, id).value();
  stored.existed = existed;
  return stored;
}

}  // namespace

SqlStore::SqlStore(ConnectionPool::Opener open) : pool_(open, {}) {
  const std::unique_ptr<SqlConnection> migrating = open();
  migrating->LimitStatements(kMigrationTime);
  MigrateSchema(*migrating);
}

StoredRun SqlStore::AddRun(const NewRun& run) {
  for (int attempt = 1;; ++attempt) {
    auto lease = pool_.Acquire();
    try {
      return InTransaction(*lease,
                           [&](SqlConnection& connection) { return InsertRun(connection, run); });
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
  const std::int64_t pace = query.pace, limit = query.limit, offset = query.offset;
  const auto rows = query.since != 0
                        ? (*lease).Run(queries::kBoardSince, {pace, limit, offset, query.since})
                        : (*lease).Run(queries::kBoardAllTime, {pace, limit, offset});
  Board board;
  board.total = ColumnInt(rows.at(0).at(0));
  for (const SqlRow& row : rows) {
    if (!row.at(5)) continue;  // the single row of an empty page
    BoardEntry entry;
    // Ties are broken by id, so every game has a place of its own.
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
