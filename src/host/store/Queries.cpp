#include "host/store/Queries.h"

#include <algorithm>
#include <bit>

namespace zizuvu::queries {

namespace {

// The board of $1 pace, $2 speed, $3 period, $4 bucket. Its games in order are
// numbered from its counts of games per block of scores and per score: the
// games of higher scores come first, then the score's own in the order they
// came (`tie` from 0). A block holds kScoresPerBlock scores, from 0 on.
constexpr const char* kOnBoard = "pace = $1 AND speed = $2 AND period = $3 AND bucket = $4";

std::string BlockOf(const std::string& score) {
  return score + " / " + std::to_string(kScoresPerBlock);
}

// The board's games from the place ($5 score, $6 tie) on, $7 of them, read
// along the index from there: the rest of that score's, then lower scores';
// each with the version that verified its run.
std::string BoardPageSql() {
  const std::string on = kOnBoard;
  return "SELECT k.name, page.score, k.level, k.received, k.run_id, r.version, p.id, p.name FROM ("
         "SELECT * FROM (SELECT score, tie, ranked_id FROM board_places WHERE " +
         on +
         " AND score = $5 AND tie >= $6 ORDER BY tie LIMIT $7) AS same UNION ALL "
         "SELECT * FROM (SELECT score, tie, ranked_id FROM board_places WHERE " +
         on +
         " AND score < $5 ORDER BY score DESC, tie LIMIT $7) AS lower) AS page "
         "JOIN ranked_games k ON k.id = page.ranked_id JOIN runs r ON r.id = k.run_id "
         "LEFT JOIN players p ON p.id = r.player_id ORDER BY page.score DESC, page.tie LIMIT $7";
}

// Up to `rows` games of run $1, each row (game_index, score, level, name,
// virtual_us, digest, speed, times) from $2 on; rows whose game_index is NULL fill the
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
           "INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest, speed, "
           "times) SELECT CAST($1 AS BIGINT), CAST(column1 AS INTEGER), CAST(column2 AS INTEGER), "
           "CAST(column3 AS INTEGER), CAST(column4 AS TEXT), CAST(column5 AS BIGINT), "
           "CAST(column6 AS TEXT), CAST(column7 AS INTEGER), CAST(column8 AS TEXT) FROM (VALUES " +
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
// added by another server at the same time, once that one commits. $6 is
// its player, or NULL.
const Query kInsertRun{
    "insert_run",
    "INSERT INTO runs (digest, version, pace, received, recording, player_id) "
    "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (digest) DO NOTHING RETURNING id"};

const Query kRunByIdentity{"run_by_digest", "SELECT id FROM runs WHERE digest = $1"};

const InsertGamesQuery& InsertGames(std::size_t games) {
  static const std::vector<InsertGamesQuery> statements = InsertGamesStatements();
  const std::size_t rows = std::bit_ceil(std::clamp<std::size_t>(games, 1, kMostGamesAtOnce));
  return statements.at(static_cast<std::size_t>(std::countr_zero(rows)));
}

// The best game of run $1 that scored and that no run ranks yet, ranked at
// $2 pace as received at $3, at the speed it was played. No row when there is none, or when another
// run, committed meanwhile, ranks it now.
const Query kRankBestGame{
    "rank_best_game",
    "INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, received, speed) "
    "SELECT g.digest, g.run_id, $2, g.score, g.level, g.name, $3, g.speed FROM games g "
    "WHERE g.run_id = $1 AND g.score > 0 AND NOT EXISTS "
    "(SELECT 1 FROM ranked_games k WHERE k.game_digest = g.digest) "
    "ORDER BY g.score DESC, g.game_index LIMIT 1 "
    "ON CONFLICT (game_digest) DO NOTHING RETURNING id, score, speed"};

// Whether run $1 has a game that could still be ranked.
const Query kRankableGame{"rankable_game",
                          "SELECT 1 FROM games g WHERE g.run_id = $1 AND g.score > 0 AND NOT "
                          "EXISTS (SELECT 1 FROM ranked_games k WHERE k.game_digest = g.digest) "
                          "LIMIT 1"};

// One more game of $6 score on the boards of $1 pace and $2 speed: all
// time, and the month $3, week $4 and day $5 it came in, first in its block of scores,
// then in its score. Always in this order, so that two servers adding games
// of one score lock the counts in the same order.
const Query kCountInBlocks{
    "count_in_blocks",
    "INSERT INTO board_blocks (pace, speed, period, bucket, block, games) VALUES "
    "($1, $2, 0, 0, " +
        BlockOf("$6") + ", 1), ($1, $2, 1, $3, " + BlockOf("$6") +
        ", 1), "
        "($1, $2, 2, $4, " +
        BlockOf("$6") + ", 1), ($1, $2, 3, $5, " + BlockOf("$6") +
        ", 1) "
        "ON CONFLICT (pace, speed, period, bucket, block) DO UPDATE SET games = "
        "board_blocks.games + 1"};

const Query kCountOnBoards{
    "count_on_boards",
    "INSERT INTO board_scores (pace, speed, period, bucket, score, games) VALUES "
    "($1, $2, 0, 0, $6, 1), ($1, $2, 1, $3, $6, 1), ($1, $2, 2, $4, $6, 1), "
    "($1, $2, 3, $5, $6, 1) "
    "ON CONFLICT (pace, speed, period, bucket, score) DO UPDATE SET games = "
    "board_scores.games + 1"};

// The ranked game $7 placed on those boards after the games of its score
// already there.
const Query kPlaceOnBoards{
    "place_on_boards",
    "INSERT INTO board_places (pace, speed, period, bucket, score, tie, ranked_id) "
    "SELECT pace, speed, period, bucket, score, games - 1, $7 FROM board_scores "
    "WHERE pace = $1 AND speed = $2 AND score = $6 AND ((period = 0 AND bucket = 0) OR "
    "(period = 1 AND bucket = $3) OR (period = 2 AND bucket = $4) OR (period = 3 AND bucket = "
    "$5))"};

// The ranked game $1 remembers its place among its score's on the
// all-time board, for its rank on its run's page.
const Query kKeepTie{"keep_tie",
                     "UPDATE ranked_games SET tie = (SELECT games - 1 FROM board_scores WHERE "
                     "pace = $2 AND speed = $3 AND period = 0 AND bucket = 0 AND score = $4) "
                     "WHERE id = $1"};

// A deleted run (hidden 2) is only the row that keeps its id from another.
const Query kRunById{"run_by_id",
                     "SELECT r.digest, r.version, r.pace, r.received, r.hidden, p.id, p.name "
                     "FROM runs r LEFT JOIN players p ON p.id = r.player_id WHERE r.id = $1 AND "
                     "r.hidden < 2"};

// A run's games in the order played.
const Query kRunGames{"run_games",
                      "SELECT score, level, name, virtual_us, digest, speed FROM games "
                      "WHERE run_id = $1 ORDER BY game_index"};

// The game run $1 ranks, and its rank on the all-time board of its pace
// and speed:
// 1 + the games of higher blocks of scores + those of higher scores in its
// block + those of its score before it.
const Query kRunRank{
    "run_rank",
    "SELECT k.game_digest, 1 + k.tie + (SELECT coalesce(sum(b.games), 0) FROM board_blocks b "
    "WHERE b.pace = k.pace AND b.speed = k.speed AND b.period = 0 AND b.bucket = 0 AND b.block > " +
        BlockOf("k.score") +
        ") + (SELECT coalesce(sum(c.games), 0) FROM board_scores c WHERE c.pace = k.pace AND "
        "c.speed = k.speed AND c.period = 0 AND c.bucket = 0 AND c.score > k.score AND c.score < "
        "(" +
        BlockOf("k.score") + " + 1) * " + std::to_string(kScoresPerBlock) +
        ") FROM ranked_games k WHERE k.run_id = $1"};

const Query kRecording{"recording", "SELECT recording FROM runs WHERE id = $1 AND hidden < 2"};

// Hidden runs are their owners' alone.
const Query kRunIdsAfter{"run_ids_after",
                         "SELECT id FROM runs WHERE id > $1 AND hidden = 0 ORDER BY id LIMIT $2"};

// The counts of a board's blocks of scores, from the highest down.
const Query kBoardBlocks{"board_blocks",
                         std::string("SELECT block, games FROM board_blocks WHERE ") + kOnBoard +
                             " ORDER BY block DESC"};

// The counts of the scores in $5 block of a board, from the highest down.
const Query kBoardScores{"board_scores",
                         std::string("SELECT score, games FROM board_scores WHERE ") + kOnBoard +
                             " AND score >= $5 * " + std::to_string(kScoresPerBlock) +
                             " AND score < ($5 + 1) * " + std::to_string(kScoresPerBlock) +
                             " ORDER BY score DESC"};

const Query kBoardPage{"board_page", BoardPageSql()};

// The highest id changes with every new run, and the count of changes with
// every run hidden, shown again or deleted, every player renamed and every
// run stored before given its player.
const Query kGeneration{
    "generation", "SELECT coalesce(max(id), 0), (SELECT changes FROM board_changes) FROM runs"};

// The board of times $1 at $2 pace, $3 speed, $4 period, $5 bucket.
constexpr const char* kOnTimeBoard =
    "board = $1 AND pace = $2 AND speed = $3 AND period = $4 AND bucket = $5";

// Game $2 of run $1 on board of times $3, at $4 pace, with $5 microseconds,
// as received at $6. No row when another run placed the same game there.
const Query kTimedGame{
    "timed_game",
    "INSERT INTO timed_games (board, game_digest, run_id, pace, speed, time_us, level, score, "
    "name, received) SELECT $3, g.digest, g.run_id, $4, g.speed, $5, g.level, g.score, g.name, $6 "
    "FROM games g WHERE g.run_id = $1 AND g.game_index = $2 "
    "ON CONFLICT (board, game_digest) DO NOTHING RETURNING id, speed"};

// One more game in block $7 of board of times $1 at $2 pace and $3 speed:
// all time, and the month $4, week $5 and day $6 it came in.
const Query kCountTimeBlocks{
    "count_time_blocks",
    "INSERT INTO time_blocks (board, pace, speed, period, bucket, block, games) VALUES "
    "($1, $2, $3, 0, 0, $7, 1), ($1, $2, $3, 1, $4, $7, 1), ($1, $2, $3, 2, $5, $7, 1), "
    "($1, $2, $3, 3, $6, $7, 1) ON CONFLICT (board, pace, speed, period, bucket, block) DO "
    "UPDATE SET games = time_blocks.games + 1"};

// The timed game $9 of $8 microseconds, of run $10, placed on those boards.
const Query kPlaceTimes{
    "place_times",
    "INSERT INTO time_places (board, pace, speed, period, bucket, block, time_us, run_id, "
    "timed_id) VALUES ($1, $2, $3, 0, 0, $7, $8, $10, $9), ($1, $2, $3, 1, $4, $7, $8, $10, $9), "
    "($1, $2, $3, 2, $5, $7, $8, $10, $9), ($1, $2, $3, 3, $6, $7, $8, $10, $9)"};

// The counts of a board of times' blocks, from the fastest on.
const Query kTimeBlocks{"time_blocks", std::string("SELECT block, games FROM time_blocks WHERE ") +
                                           kOnTimeBoard + " ORDER BY block"};

// The board of times' games from the $7th of block $6 on, $8 of them, read
// along the index from there: the rest of that block's, then slower
// blocks'; the same time in the order their runs came.
const Query kTimePage{
    "time_page",
    std::string("SELECT k.name, page.time_us, k.level, k.received, k.run_id, r.version, k.score, "
                "p.id, p.name FROM (SELECT * FROM (SELECT block, time_us, run_id, timed_id FROM "
                "time_places WHERE ") +
        kOnTimeBoard +
        " AND block = $6 ORDER BY time_us, run_id, timed_id LIMIT $8 OFFSET $7) AS same UNION ALL "
        "SELECT * FROM (SELECT block, time_us, run_id, timed_id FROM time_places WHERE " +
        kOnTimeBoard +
        " AND block > $6 ORDER BY block, time_us, run_id, timed_id LIMIT $8) AS later) AS page "
        "JOIN timed_games k ON k.id = page.timed_id JOIN runs r ON r.id = k.run_id "
        "LEFT JOIN players p ON p.id = r.player_id "
        "ORDER BY page.block, page.time_us, page.run_id, page.timed_id LIMIT $8"};

}  // namespace zizuvu::queries
