#include "host/store/RerankingQueries.h"

#include <string>

namespace zizuvu::queries {

namespace {

// The boards of $1 pace and $2 speed a game received in month $3, week $4
// and day $5 counts on: all time and those three.
constexpr const char* kCountedOn =
    "pace = $1 AND speed = $2 AND ((period = 0 AND bucket = 0) OR (period = 1 AND bucket = $3) "
    "OR (period = 2 AND bucket = $4) OR (period = 3 AND bucket = $5))";

// The games of $5 score on the board of $1 pace, $2 speed, $3 period, $4 bucket.
constexpr const char* kTiesOf =
    "pace = $1 AND speed = $2 AND period = $3 AND bucket = $4 AND score = $5";

// The boards of times $1 at $2 pace and $3 speed a game received in month
// $4, week $5 and day $6 is on.
constexpr const char* kTimedOn =
    "board = $1 AND pace = $2 AND speed = $3 AND ((period = 0 AND bucket = 0) OR (period = 1 AND "
    "bucket = $4) OR (period = 2 AND bucket = $5) OR (period = 3 AND bucket = $6))";

std::string With(const char* head, const char* condition, const char* tail = "") {
  return std::string(head) + condition + tail;
}

}  // namespace

// No row when run $1 is not there or already hidden (or shown).
const Query kHideRun{"hide_run",
                     "UPDATE runs SET hidden = 1 WHERE id = $1 AND hidden = 0 RETURNING id"};
const Query kShowRun{"show_run",
                     "UPDATE runs SET hidden = 0 WHERE id = $1 AND hidden = 1 RETURNING id"};

const Query kDeleteGames{"delete_games", "DELETE FROM games WHERE run_id = $1"};
// The row stays, emptied and no one's, so that SQLite never gives its id
// to another run and an old link finds no run rather than someone else's;
// its digest is freed for the same recording to come again.
const Query kDeleteRun{
    "delete_run",
    "UPDATE runs SET hidden = 2, digest = 'deleted ' || CAST(id AS TEXT), "
    "version = '', recording = $2, player_id = NULL WHERE id = $1 AND hidden < 2 "
    "RETURNING id"};

// The boards changed without a new run: a cache of them is stale.
const Query kNoteChange{"note_change", "UPDATE board_changes SET changes = changes + 1"};

// The runs after run $2, shown, that ended game $1.
const Query kRunsEnding{"runs_ending",
                        "SELECT DISTINCT g.run_id FROM games g JOIN runs r ON r.id = g.run_id "
                        "WHERE g.digest = $1 AND g.run_id > $2 AND r.hidden = 0"};

const Query kRankedOfRun{"ranked_of_run", "SELECT game_digest FROM ranked_games WHERE run_id = $1"};

// The games of run $1 a score board could rank, best first, each with the
// run that ranks it now, if any.
const Query kScoreChoices{
    "score_choices",
    "SELECT g.digest, g.game_index, k.run_id FROM games g LEFT JOIN ranked_games k ON "
    "k.game_digest = g.digest WHERE g.run_id = $1 AND g.score > 0 ORDER BY g.score DESC, "
    "g.game_index"};

const Query kRankedByDigest{
    "ranked_by_digest",
    "SELECT id, pace, speed, score, received FROM ranked_games WHERE game_digest = $1"};

// One game fewer of $7 score, in block $6, on the boards it counts on.
const Query kUncountInBlocks{
    "uncount_in_blocks",
    With("UPDATE board_blocks SET games = games - 1 WHERE block = $6 AND ", kCountedOn)};
const Query kUncountOnBoards{
    "uncount_on_boards",
    With("UPDATE board_scores SET games = games - 1 WHERE score = $6 AND ", kCountedOn)};
const Query kDropEmptyBlocks{
    "drop_empty_blocks",
    With("DELETE FROM board_blocks WHERE games = 0 AND block = $6 AND ", kCountedOn)};
const Query kDropEmptyScores{
    "drop_empty_scores",
    With("DELETE FROM board_scores WHERE games = 0 AND score = $6 AND ", kCountedOn)};

// Ranked game $1 off its boards, with its place among its score's on each.
const Query kUnplace{"unplace",
                     "DELETE FROM board_places WHERE ranked_id = $1 RETURNING period, bucket, tie"};
const Query kDeleteRanked{"delete_ranked", "DELETE FROM ranked_games WHERE id = $1"};

// The games of a score from place $6 on move by a place, in two steps so that
// no two share one meanwhile: first aside to places below 0, in order, then
// back, moved by $6.
const Query kTiesAside{
    "ties_aside", With("UPDATE board_places SET tie = -tie - 1 WHERE ", kTiesOf, " AND tie >= $6")};
const Query kTiesBack{"ties_back", With("UPDATE board_places SET tie = $6 - tie - 1 WHERE ",
                                        kTiesOf, " AND tie < 0")};
// The ranked games set aside on the all-time board, of $3 score, keep their
// place moved by $4.
const Query kRankedTiesMoved{
    "ranked_ties_moved",
    "UPDATE ranked_games SET tie = tie + $4 WHERE id IN (SELECT ranked_id FROM board_places WHERE "
    "pace = $1 AND speed = $2 AND period = 0 AND bucket = 0 AND score = $3 AND tie < 0)"};

// How many games of the score on the board came with runs before run $6.
const Query kTiesBefore{"ties_before",
                        "SELECT count(*) FROM board_places p JOIN ranked_games k ON k.id = "
                        "p.ranked_id WHERE p.pace = $1 AND p.speed = $2 AND p.period = $3 AND "
                        "p.bucket = $4 AND p.score = $5 AND k.run_id < $6"};

// Game $2 of run $1 ranked, at the run's pace, as received with it. No row
// when another run, committed meanwhile, ranks it now.
const Query kRankChoice{
    "rank_choice",
    "INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, received, speed) "
    "SELECT g.digest, g.run_id, r.pace, g.score, g.level, g.name, r.received, g.speed FROM games g "
    "JOIN runs r ON r.id = g.run_id WHERE g.run_id = $1 AND g.game_index = $2 "
    "ON CONFLICT (game_digest) DO NOTHING RETURNING id, pace, speed, score, received"};

const Query kPlaceAt{
    "place_at",
    "INSERT INTO board_places (pace, speed, period, bucket, score, tie, ranked_id) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7)"};
const Query kSetTie{"set_tie", "UPDATE ranked_games SET tie = $2 WHERE id = $1"};

const Query kTimedOfRun{"timed_of_run",
                        "SELECT board, game_digest FROM timed_games WHERE run_id = $1"};

const Query kRunTimes{"run_times", "SELECT times FROM games WHERE run_id = $1"};

// The games of run $1 with the times each keeps, and for each the run that
// places it on board of times $2 now, if any.
const Query kTimeChoices{
    "time_choices",
    "SELECT g.digest, g.game_index, g.times, t.run_id FROM games g LEFT JOIN "
    "timed_games t ON t.board = $2 AND t.game_digest = g.digest WHERE g.run_id = $1"};

const Query kTimedByDigest{
    "timed_by_digest",
    "SELECT id, pace, speed, time_us, received FROM timed_games WHERE board = $1 AND "
    "game_digest = $2"};

// One game fewer in block $7 of the boards of times it is on.
const Query kUncountTimeBlocks{
    "uncount_time_blocks",
    With("UPDATE time_blocks SET games = games - 1 WHERE block = $7 AND ", kTimedOn)};
const Query kDropEmptyTimeBlocks{
    "drop_empty_time_blocks",
    With("DELETE FROM time_blocks WHERE games = 0 AND block = $7 AND ", kTimedOn)};

const Query kUnplaceTimes{"unplace_times", "DELETE FROM time_places WHERE timed_id = $1"};
const Query kDeleteTimed{"delete_timed", "DELETE FROM timed_games WHERE id = $1"};

}  // namespace zizuvu::queries
