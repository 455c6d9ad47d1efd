#include "host/store/SqlStore.h"

#include <algorithm>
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

// Whether the run was stored before, and its id.
struct Inserted {
  std::int64_t id = 0;
  bool existed = false;
};

// The games of run `id`, as few statements as their number allows.
void InsertGames(SqlConnection& connection, std::int64_t id, const std::vector<StoredGame>& games) {
  for (std::size_t first = 0; first < games.size(); first += queries::kMostGamesAtOnce) {
    const std::size_t count = std::min(games.size() - first, queries::kMostGamesAtOnce);
    const queries::InsertGamesQuery& statement = queries::InsertGames(count);
    std::vector<SqlValue> params{id};
    for (std::size_t index = first; index < first + count; ++index) {
      const StoredGame& game = games[index];
      params.insert(params.end(),
                    {static_cast<std::int64_t>(index), std::int64_t{game.score},
                     std::int64_t{game.level}, game.name ? SqlValue(*game.name) : SqlValue(nullptr),
                     static_cast<std::int64_t>(game.virtualUs), game.digest});
    }
    params.resize(1 + statement.rows * queries::kGameColumns, nullptr);
    connection.Run(statement.query, params);
  }
}

// Writes only: what the answer shows is read after the commit, so that a
// long run holds no other writer up while it is read.
Inserted InsertRun(SqlConnection& connection, const NewRun& run) {
  const auto inserted = connection.Run(
      queries::kInsertRun,
      {run.digest, run.version, std::int64_t{run.pace}, run.received, SqlBytes{run.recording}});
  if (inserted.empty())
    return {ColumnInt(connection.Run(queries::kRunByDigest, {run.digest}).at(0).at(0)), true};
  const std::int64_t id = ColumnInt(inserted[0].at(0));
  if (!run.games.empty()) {
    InsertGames(connection, id, run.games);
    connection.Run(queries::kRankGames, {id, std::int64_t{run.pace}, run.received});
  }
  return {id, false};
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
      const Inserted inserted = InTransaction(
          *lease, [&](SqlConnection& connection) { return InsertRun(connection, run); });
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
