#include "host/store/PlayerQueries.h"

#include "host/store/Queries.h"

namespace zizuvu::queries {

namespace {

std::string BlockOf(const std::string& score) {
  return score + " / " + std::to_string(kScoresPerBlock);
}

}  // namespace

const Query kPlayerByKey{"player_by_key", "SELECT id, name FROM players WHERE key_hash = $1"};

// No row when another server made the player of this key meanwhile.
const Query kInsertPlayer{"insert_player",
                          "INSERT INTO players (name, search_name, key_hash, created) VALUES ($1, "
                          "$2, $3, $4) ON CONFLICT (key_hash) DO NOTHING RETURNING id"};

const Query kRenamePlayer{
    "rename_player", "UPDATE players SET name = $2, search_name = $3 WHERE id = $1 RETURNING id"};

const Query kCountChange{"count_change", "UPDATE board_changes SET changes = changes + 1"};

// Run $1, stored before with no player, becomes player $2's.
const Query kGiveRunPlayer{
    "give_run_player",
    "UPDATE runs SET player_id = $2 WHERE id = $1 AND player_id IS NULL RETURNING id"};

const Query kPlayerById{"player_by_id",
                        "SELECT name, key_hash, created FROM players WHERE id = $1"};

// Player $1's runs, newest first, $2 of them from the $3rd on, along the
// index of runs by player, the hidden ones too when $4 is 1; each with its
// number of games and best score.
const Query kPlayerRuns{
    "player_runs",
    "SELECT r.id, r.received, r.version, r.pace, (SELECT count(*) FROM games g WHERE g.run_id = "
    "r.id), (SELECT max(g.score) FROM games g WHERE g.run_id = r.id), r.hidden FROM runs r WHERE "
    "r.player_id = $1 AND (r.hidden = 0 OR $4 = 1) ORDER BY r.id DESC LIMIT $2 OFFSET $3"};

// Players whose lower-case name is like $1 (its '%' and '_' escaped with
// '\'), newest first, $2 of them from the $3rd on: read backwards along the
// players' ids until that many are found.
const Query kFindPlayers{"find_players",
                         "SELECT id, name FROM players WHERE search_name LIKE $1 ESCAPE '\\' "
                         "ORDER BY id DESC LIMIT $2 OFFSET $3"};

// Player $1's best ranked game on each score board of all time, with its
// rank there as kRunRank counts it.
const Query kScoreBests{
    "score_bests",
    "SELECT b.pace, b.speed, b.score, b.run_id, 1 + b.tie + (SELECT coalesce(sum(x.games), 0) "
    "FROM board_blocks x WHERE x.pace = b.pace AND x.speed = b.speed AND x.period = 0 AND "
    "x.bucket = 0 AND x.block > " +
        BlockOf("b.score") +
        ") + (SELECT coalesce(sum(c.games), 0) FROM board_scores c WHERE c.pace = b.pace AND "
        "c.speed = b.speed AND c.period = 0 AND c.bucket = 0 AND c.score > b.score AND c.score "
        "< (" +
        BlockOf("b.score") + " + 1) * " + std::to_string(kScoresPerBlock) +
        ") FROM (SELECT k.pace, k.speed, k.score, k.run_id, k.tie, row_number() OVER (PARTITION "
        "BY k.pace, k.speed ORDER BY k.score DESC, k.id) AS n FROM ranked_games k JOIN runs r ON "
        "r.id = k.run_id WHERE r.player_id = $1) AS b WHERE b.n = 1 ORDER BY b.pace DESC, "
        "b.speed"};

// Player $1's fastest game on each board of times of all time.
const Query kTimeBests{
    "time_bests",
    "SELECT b.board, b.pace, b.speed, b.time_us, b.run_id, b.score, b.id FROM (SELECT t.id, "
    "t.board, t.pace, t.speed, t.time_us, t.run_id, t.score, row_number() OVER (PARTITION BY "
    "t.board, t.pace, t.speed ORDER BY t.time_us, t.id) AS n FROM timed_games t JOIN runs r ON "
    "r.id = t.run_id WHERE r.player_id = $1) AS b WHERE b.n = 1 ORDER BY b.board, b.pace DESC, "
    "b.speed"};

// The all-time rank on board of times $1 at $2 pace and $3 speed of timed
// game $6 with $5 microseconds in block $4: the games of faster blocks,
// then those of its block before it.
const Query kTimeRank{
    "time_rank",
    "SELECT 1 + (SELECT coalesce(sum(x.games), 0) FROM time_blocks x WHERE x.board = $1 AND "
    "x.pace = $2 AND x.speed = $3 AND x.period = 0 AND x.bucket = 0 AND x.block < $4) + (SELECT "
    "count(*) FROM time_places y WHERE y.board = $1 AND y.pace = $2 AND y.speed = $3 AND "
    "y.period = 0 AND y.bucket = 0 AND y.block = $4 AND (y.time_us < $5 OR (y.time_us = $5 AND "
    "y.timed_id < $6)))"};

}  // namespace zizuvu::queries
