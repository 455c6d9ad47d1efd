#include "host/store/Queries.h"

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

const Query kInsertGame{"insert_game",
                        "INSERT INTO games (run_id, game_index, score, level, name, virtual_us, "
                        "digest) VALUES ($1, $2, $3, $4, $5, $6, $7)"};

// A game is ranked by the first run that brings it.
const Query kRankGame{"rank_game",
                      "INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, "
                      "received) VALUES ($1, $2, $3, $4, $5, $6, $7) "
                      "ON CONFLICT (game_digest) DO NOTHING"};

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
