#include "host/store/Schema.h"

#include <functional>

#include "host/store/Queries.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

// Migration 1: the runs as received, the games each run ended, and the
// games the boards rank, each once, with the run that first brought it.
std::string FirstSchema(const std::string& id) {
  return "CREATE TABLE runs ("
         "id " +
         id +
         ", digest TEXT NOT NULL UNIQUE, version TEXT NOT NULL, pace INTEGER NOT NULL, "
         "received BIGINT NOT NULL, recording TEXT NOT NULL);"
         "CREATE TABLE games ("
         "run_id BIGINT NOT NULL REFERENCES runs (id), game_index INTEGER NOT NULL, "
         "score INTEGER NOT NULL, level INTEGER NOT NULL, name TEXT, "
         "virtual_us BIGINT NOT NULL, digest TEXT NOT NULL, PRIMARY KEY (run_id, game_index));"
         "CREATE TABLE ranked_games ("
         "id " +
         id +
         ", game_digest TEXT NOT NULL UNIQUE, run_id BIGINT NOT NULL REFERENCES runs (id), "
         "pace INTEGER NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL, name TEXT, "
         "received BIGINT NOT NULL);"
         "CREATE INDEX ranked_games_board ON ranked_games (pace, score DESC, id);"
         "CREATE INDEX ranked_games_period ON ranked_games (pace, received);"
         "CREATE INDEX ranked_games_run ON ranked_games (run_id);";
}

// Migration 2: a recording is kept as the bytes it came as; any byte may be
// in a comment or in the name of a screenshot's file.
std::string RecordingAsBytes(const SqlConnection& connection) {
  return connection.TextToBytes("runs", "recording");
}

// Each migration's statements, as this database spells them.
const std::vector<std::function<std::string(const SqlConnection&)>> kMigrations = {
    [](const SqlConnection& connection) { return FirstSchema(connection.IdColumn()); },
    RecordingAsBytes};

}  // namespace

void MigrateSchema(SqlConnection& connection) {
  InTransaction(connection, [](SqlConnection& c) {
    c.LockSchema();
    c.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const auto rows = c.Run(queries::kSchemaVersion, {});
    const std::int64_t current = rows.at(0).at(0) ? ColumnInt(rows[0][0]) : 0;
    if (current > static_cast<std::int64_t>(kMigrations.size()))
      throw StoreUnavailable("the database's schema is version " + std::to_string(current) +
                             ", newer than this server knows");
    for (auto version = static_cast<std::size_t>(current); version < kMigrations.size();
         ++version) {
      const std::string statements = kMigrations[version](c);
      if (!statements.empty()) c.Execute(statements);
      c.Run(queries::kSetSchemaVersion, {static_cast<std::int64_t>(version + 1)});
    }
    return 0;
  });
}

}  // namespace zizuvu
