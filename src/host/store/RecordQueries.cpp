#include "host/store/RecordQueries.h"

#include <string>

namespace zizuvu::queries {

namespace {

// The board $1 at $2 pace and $3 speed.
constexpr const char* kOnRecordBoard = "board = $1 AND pace = $2 AND speed = $3";

// The standing record of board $1 at $2 pace and $3 speed becomes $4 when
// `beats` holds of it and the one held (`record_holders.best`), or when
// the board has none: then the row gives the records the board has had,
// this one counted. No row when it does not beat the standing one. The row
// is locked until the transaction ends, so that two servers' runs become
// records one after the other, each measured against the other's.
std::string HoldRecordSql(const std::string& beats) {
  return "INSERT INTO record_holders (board, pace, speed, best, records) VALUES ($1, $2, $3, $4, "
         "1) ON CONFLICT (board, pace, speed) DO UPDATE SET best = excluded.best, records = "
         "record_holders.records + 1 WHERE " +
         beats + " RETURNING records";
}

// Each board's records made again from its games in the order their runs
// came (a run shown again ranks its games anew, under later ids)
// (`games`, a subquery naming each game's id and board, the columns a
// record keeps and `beaten`: the best of those before it on its board):
// each game that beat every game before it, numbered from 0, until the next
// such came.
std::string RebuildSql(const std::string& games, const std::string& beat) {
  const std::string board = "PARTITION BY board, pace, speed ORDER BY run_id, id";
  return "INSERT INTO records (board, pace, speed, nth, run_id, name, score, level, time_us, "
         "since, ended) SELECT board, pace, speed, row_number() OVER (" +
         board + ") - 1, run_id, name, score, level, time_us, received, lead(received) OVER (" +
         board + ") FROM (" + games + ") AS arrivals WHERE beaten IS NULL OR " + beat;
}

// The ranked games (`where`: of one board) as the scores' records are made
// from, under `board`.
std::string ScoreArrivals(const std::string& board, const std::string& where) {
  return "SELECT id, " + board +
         " AS board, pace, speed, run_id, name, score, level, 0 AS time_us, received, max(score) "
         "OVER (PARTITION BY pace, speed ORDER BY run_id, id ROWS BETWEEN UNBOUNDED PRECEDING AND "
         "1 "
         "PRECEDING) AS beaten FROM ranked_games" +
         where;
}

std::string TimeArrivals(const std::string& where) {
  return "SELECT id, board, pace, speed, run_id, name, score, level, time_us, received, "
         "min(time_us) OVER (PARTITION BY board, pace, speed ORDER BY run_id, id ROWS BETWEEN "
         "UNBOUNDED "
         "PRECEDING AND 1 PRECEDING) AS beaten FROM timed_games" +
         where;
}

// What the holder of board $1 at $2 pace and $3 speed keeps once its
// records are made again: `best` of them, and how many there are.
std::string KeepHolderSql(const std::string& best) {
  return "INSERT INTO record_holders (board, pace, speed, best, records) SELECT board, pace, "
         "speed, " +
         best + ", count(*) FROM records WHERE " + kOnRecordBoard +
         " GROUP BY board, pace, speed ON CONFLICT (board, pace, speed) DO UPDATE SET best = "
         "excluded.best, records = excluded.records";
}

constexpr const char* kRecordColumns =
    "c.board, c.pace, c.speed, c.run_id, c.name, c.score, c.level, c.time_us, c.since, "
    "c.ended, r.version, p.id, p.name";

}  // namespace

const Query kHoldScoreRecord{"hold_score_record",
                             HoldRecordSql("excluded.best > record_holders.best")};

const Query kHoldTimeRecord{"hold_time_record",
                            HoldRecordSql("excluded.best < record_holders.best")};

// The $4th record of board $1 at $2 pace and $3 speed stood until $5.
const Query kEndRecord{"end_record", std::string("UPDATE records SET ended = $5 WHERE ") +
                                         kOnRecordBoard + " AND nth = $4"};

// The ranked game $5 becomes the $4th record of the scores' board $1 at $2
// pace and $3 speed.
const Query kScoreRecord{
    "score_record",
    "INSERT INTO records (board, pace, speed, nth, run_id, name, score, level, time_us, since) "
    "SELECT $1, $2, $3, $4, k.run_id, k.name, k.score, k.level, 0, k.received FROM ranked_games k "
    "WHERE k.id = $5"};

// The timed game $5 becomes the $4th record of board of times $1 at $2 pace
// and $3 speed.
const Query kTimeRecord{
    "time_record",
    "INSERT INTO records (board, pace, speed, nth, run_id, name, score, level, time_us, since) "
    "SELECT $1, $2, $3, $4, k.run_id, k.name, k.score, k.level, k.time_us, k.received FROM "
    "timed_games k WHERE k.id = $5"};

// Locks the holder of board $1 at $2 pace and $3 speed, where it has one,
// until the transaction that makes its records again ends.
const Query kHoldBoardRecords{
    "hold_board_records",
    std::string("UPDATE record_holders SET records = records WHERE ") + kOnRecordBoard};

const Query kDropBoardRecords{"drop_board_records",
                              std::string("DELETE FROM records WHERE ") + kOnRecordBoard};

// The scores' board's records ($1 is kScoreRecords), from the games ranked
// at $2 pace and $3 speed.
const Query kRebuildScoreRecords{
    "rebuild_score_records",
    RebuildSql(ScoreArrivals("CAST($1 AS INTEGER)", " WHERE pace = $2 AND speed = $3"),
               "score > beaten")};

// Board of times $1's records, from its games placed at $2 pace and $3 speed.
const Query kRebuildTimeRecords{
    "rebuild_time_records",
    RebuildSql(TimeArrivals(std::string(" WHERE ") + kOnRecordBoard), "time_us < beaten")};

const Query kRebuildEveryScoreRecords{
    "rebuild_every_score_records",
    RebuildSql(ScoreArrivals(std::to_string(kScoreRecords), ""), "score > beaten")};

const Query kRebuildEveryTimeRecords{"rebuild_every_time_records",
                                     RebuildSql(TimeArrivals(""), "time_us < beaten")};

const Query kKeepScoreHolder{"keep_score_holder", KeepHolderSql("max(score)")};

const Query kKeepTimeHolder{"keep_time_holder", KeepHolderSql("min(time_us)")};

// A board left with no records has no holder either.
const Query kDropEmptyHolder{"drop_empty_holder",
                             std::string("DELETE FROM record_holders WHERE ") + kOnRecordBoard +
                                 " AND NOT EXISTS (SELECT 1 FROM records WHERE " + kOnRecordBoard +
                                 ")"};

// Every board's holder, for a history that has none yet.
const Query kKeepEveryHolder{
    "keep_every_holder",
    "INSERT INTO record_holders (board, pace, speed, best, records) SELECT board, pace, speed, "
    "CASE WHEN board = " +
        std::to_string(kScoreRecords) +
        " THEN max(score) ELSE min(time_us) END, count(*) FROM records GROUP BY board, pace, "
        "speed"};

// The records of board $1 at $2 pace and $3 speed from the $4th on, $5 of
// them, oldest first, each with the version that verified its run and its
// run's player.
const Query kBoardRecords{
    "board_records",
    std::string("SELECT ") + kRecordColumns +
        " FROM records c JOIN runs r ON r.id = c.run_id LEFT JOIN players p ON p.id = "
        "r.player_id WHERE c.board = $1 "
        "AND c.pace = $2 AND c.speed = $3 AND c.nth >= $4 ORDER BY c.nth "
        "LIMIT $5"};

// The newest $1 records of every board, the newest first.
const Query kNewestRecords{
    "newest_records",
    std::string("SELECT ") + kRecordColumns +
        " FROM records c JOIN runs r ON r.id = c.run_id LEFT JOIN players p ON p.id "
        "= r.player_id ORDER BY c.since "
        "DESC, c.id DESC LIMIT $1"};

// A record of board $1 at $2 pace and $3 speed whose run no longer has its
// game there: the board's history is no longer right.
const Query kStaleScoreRecord{
    "stale_score_record",
    "SELECT 1 FROM records c WHERE c.board = $1 AND c.pace = $2 AND c.speed = $3 AND NOT EXISTS "
    "(SELECT 1 FROM ranked_games g WHERE g.run_id = c.run_id AND g.pace = c.pace AND g.speed = "
    "c.speed AND g.score = c.score) LIMIT 1"};
const Query kStaleTimeRecord{
    "stale_time_record",
    "SELECT 1 FROM records c WHERE c.board = $1 AND c.pace = $2 AND c.speed = $3 AND NOT EXISTS "
    "(SELECT 1 FROM timed_games t WHERE t.run_id = c.run_id AND t.board = c.board AND t.pace = "
    "c.pace AND t.speed = c.speed AND t.time_us = c.time_us) LIMIT 1"};

// Run $4's game on that board beats every record before the run: the
// history lacks a record.
const Query kScoreBeatsEarlierRecords{
    "score_beats_earlier_records",
    "SELECT 1 FROM ranked_games g WHERE g.run_id = $4 AND g.pace = $2 AND g.speed = $3 AND "
    "g.score > COALESCE((SELECT max(c.score) FROM records c WHERE c.board = $1 AND c.pace = $2 "
    "AND c.speed = $3 AND c.run_id < $4), 0) LIMIT 1"};
const Query kTimeBeatsEarlierRecords{
    "time_beats_earlier_records",
    "SELECT 1 FROM timed_games t WHERE t.run_id = $4 AND t.board = $1 AND t.pace = $2 AND "
    "t.speed = $3 AND t.time_us < COALESCE((SELECT min(c.time_us) FROM records c WHERE c.board = "
    "$1 AND c.pace = $2 AND c.speed = $3 AND c.run_id < $4), 9223372036854775807) LIMIT 1"};

}  // namespace zizuvu::queries
