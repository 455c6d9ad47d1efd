#include "host/store/Queries.h"

#include <algorithm>
#include <bit>

namespace zizuvu::queries {

namespace {

// A page of a board, (score DESC, id) being its order, with the number of
// games on the whole board: one statement, so both come from one snapshot.
// The page is joined to a single row so that the count comes back also when
// the page is empty. $1 pace, $2 limit, $3 offset, then `filter`'s own.
std::string BoardSql(const std::string& filter) {
  const std::string where = "WHERE pace = $1" + filter;
  return "WITH page AS (SELECT id, name, score, level, received, run_id FROM ranked_games " +
         where +
         " ORDER BY score DESC, id LIMIT $2 OFFSET $3) "
         "SELECT (SELECT count(*) FROM ranked_games " +
         where +
         "), page.name, page.score, page.level, page.received, page.run_id "
         "FROM (SELECT 1 AS one) AS anchor LEFT JOIN page ON 1 = 1 "
         "ORDER BY page.score DESC, page.id";
}

// Up to `rows` games of run $1, each row (game_index, score, level, name,
// virtual_us, digest) from $2 on; rows whose game_index is NULL fill the
// statement up and are left out. The values are cast because PostgreSQL
// reads parameters in a VALUES list as text.
InsertGamesQuery InsertGamesSql(std::size_t rows) {
  std::string values;
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t first = 2 + row * kGameColumns;
    values += row == 0 ? "(" : ", (";
    for (std::size_t column = 0; column < kGameColumns; ++column)
      values += (column == 0 ? "$" : ", $") + std::to_string(first + column);
    values += ")";
  }
  return {{"insert_games_" + std::to_string(rows),
           "INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest) "
           "SELECT CAST($1 AS BIGINT), CAST(column1 AS INTEGER), CAST(column2 AS INTEGER), "
           "CAST(column3 AS INTEGER), CAST(column4 AS TEXT), CAST(column5 AS BIGINT), "
           "CAST(column6 AS TEXT) FROM (VALUES " +
               values + ") AS given WHERE column1 IS NOT NULL"},
          rows};
}

// Statements for 1, 2, 4 ... kMostGamesAtOnce rows: a few prepared
// statements on each connection serve every number of games.
std::vector<InsertGamesQuery> InsertGamesStatements() {
  std::vector<InsertGamesQuery> statements;
  for (std::size_t rows = 1; rows <= kMostGamesAtOnce; rows *= 2)
    statements.push_back(InsertGamesSql(rows));
  return statements;
}

}  // namespace

const Query kSchemaVersion{"schema_version", "SELECT max(version) FROM schema_version"};

const Query kSetSchemaVersion{"set_schema_version",
                              "INSERT INTO schema_version (version) VALUES ($1)"};

// Returns no row when a run of the same recording exists, also one being
// added by another server at the same time, once that one commits.
const Query kInsertRun{"insert_run",
                       "INSERT INTO runs (digest, version, pace, received, recording) "
                       "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (digest) DO NOTHING RETURNING id"};

const Query kRunByDigest{"run_by_digest", "SELECT id FROM runs WHERE digest = $1"};

const InsertGamesQuery& InsertGames(std::size_t games) {
  static const std::vector<InsertGamesQuery> statements = InsertGamesStatements();
  const std::size_t rows = std::bit_ceil(std::clamp<std::size_t>(games, 1, kMostGamesAtOnce));
  return statements.at(static_cast<std::size_t>(std::countr_zero(rows)));
}

// Ranks each game of run $1 not ranked before, at pace $2 on the date $3: a
// game is ranked by the first run that brings it. In the order played, so
// that of two games of the same score the earlier stands higher.
const Query kRankGames{"rank_games",
                       "INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, "
                       "received) SELECT digest, run_id, CAST($2 AS INTEGER), score, level, name, "
                       "CAST($3 AS BIGINT) FROM games WHERE run_id = CAST($1 AS BIGINT) "
                       "ORDER BY game_index ON CONFLICT (game_digest) DO NOTHING"};

// The run and its games in the order played, each with its rank on the
// run's board when this run ranks it: 1 + the games above it there.
const Query kRunById{
    "run_by_id",
    "SELECT r.digest, r.version, r.pace, r.received, "
    "g.score, g.level, g.name, g.virtual_us, g.digest, "
    "CASE WHEN k.id IS NULL THEN NULL ELSE 1 "
    "+ (SELECT count(*) FROM ranked_games o WHERE o.pace = k.pace AND o.score > k.score) "
    "+ (SELECT count(*) FROM ranked_games o "
    "WHERE o.pace = k.pace AND o.score = k.score AND o.id < k.id) END "
    "FROM runs r "
    "LEFT JOIN games g ON g.run_id = r.id "
    "LEFT JOIN ranked_games k ON k.game_digest = g.digest AND k.run_id = r.id "
    "WHERE r.id = $1 ORDER BY g.game_index"};

const Query kRecording{"recording", "SELECT recording FROM runs WHERE id = $1"};

const Query kBoardAllTime{"board_all_time", BoardSql("")};

const Query kBoardSince{"board_since", BoardSql(" AND received >= $4")};

// Runs are only ever added, so the highest id changes with every new one.
const Query kGeneration{"generation", "SELECT coalesce(max(id), 0) FROM runs"};

}  // namespace zizuvu::queries
