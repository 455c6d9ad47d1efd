#include "host/store/Schema.h"

#include <functional>

#include "host/store/GameTimes.h"
#include "host/store/Queries.h"
#include "host/store/Ranking.h"
#include "host/store/Records.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

// Migration 1: the runs as received, the games each run ended, and the
// games the boards rank, each once, with the run that first brought it.
std::string FirstSchema(const std::string& id) {
  // The referenced table comes first: games and ranked_games both point at runs.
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
void RecordingAsBytes(SqlConnection& connection) {
  const std::string statements = connection.TextToBytes("runs", "recording");
  if (!statements.empty()) connection.Execute(statements);
}

// Migration 3: a run ranks its best game of more than 0 points only, and
// the boards keep, per period, their counts of games per block of scores
// and per score, and each game's place among those of its score, so that a
// board is read from any place on without counting it. The games ranked
// before are placed once the boards know their speeds (migration 4).
void BoardsKeptInPlace(SqlConnection& connection) {
  connection.Execute(
      "CREATE TABLE board_scores (pace INTEGER NOT NULL, period INTEGER NOT NULL, "
      "bucket BIGINT NOT NULL, score INTEGER NOT NULL, games BIGINT NOT NULL, "
      "PRIMARY KEY (pace, period, bucket, score))" +
      std::string(connection.KeptInKeyOrder()) +
      ";"
      "CREATE TABLE board_blocks (pace INTEGER NOT NULL, period INTEGER NOT NULL, "
      "bucket BIGINT NOT NULL, block INTEGER NOT NULL, games BIGINT NOT NULL, "
      "PRIMARY KEY (pace, period, bucket, block))" +
      connection.KeptInKeyOrder() +
      ";"
      "CREATE TABLE board_places (pace INTEGER NOT NULL, period INTEGER NOT NULL, "
      "bucket BIGINT NOT NULL, score INTEGER NOT NULL, tie BIGINT NOT NULL, "
      "ranked_id BIGINT NOT NULL REFERENCES ranked_games (id));"
      "CREATE UNIQUE INDEX board_places_order ON board_places "
      "(pace, period, bucket, score DESC, tie);"
      "ALTER TABLE ranked_games ADD COLUMN tie BIGINT;"
      "DROP INDEX ranked_games_board;"
      "DROP INDEX ranked_games_period;"
      "DELETE FROM ranked_games WHERE id NOT IN (SELECT id FROM (SELECT id, row_number() OVER "
      "(PARTITION BY run_id ORDER BY score DESC, id) AS n FROM ranked_games WHERE score > 0) "
      "AS best WHERE n = 1)");
}

// A board table of migration 3 made again with the speed in its key after
// the pace, its rows kept as games of the normal speed.
void KeyedBySpeed(SqlConnection& connection, const std::string& table, const std::string& column) {
  const std::string columns = "period, bucket, " + column + ", games";
  connection.Execute(
      "CREATE TABLE " + table +
      "_by_speed (pace INTEGER NOT NULL, speed INTEGER NOT NULL, period INTEGER "
      "NOT NULL, bucket BIGINT NOT NULL, " +
      column +
      " INTEGER NOT NULL, games BIGINT NOT NULL, PRIMARY KEY (pace, speed, period, bucket, " +
      column + "))" + connection.KeptInKeyOrder() + ";INSERT INTO " + table +
      "_by_speed (pace, speed, " + columns + ") SELECT pace, 0, " + columns + " FROM " + table +
      ";DROP TABLE " + table + ";ALTER TABLE " + table + "_by_speed RENAME TO " + table);
}

// Migration 4: each game keeps the ball's speed its intro chose, and each
// speed has boards of its own; the games stored before were all played and
// ranked as of the normal speed. Then the games ranked but on no board yet,
// with no place among their score's (those migration 3 kept), are placed.
void BoardsBySpeed(SqlConnection& connection) {
  connection.Execute(
      "ALTER TABLE games ADD COLUMN speed INTEGER NOT NULL DEFAULT 0;"
      "ALTER TABLE ranked_games ADD COLUMN speed INTEGER NOT NULL DEFAULT 0;"
      "DROP INDEX board_places_order;"
      "ALTER TABLE board_places ADD COLUMN speed INTEGER NOT NULL DEFAULT 0;"
      "CREATE UNIQUE INDEX board_places_order ON board_places "
      "(pace, speed, period, bucket, score DESC, tie)");
  KeyedBySpeed(connection, "board_scores", "score");
  KeyedBySpeed(connection, "board_blocks", "block");
  const auto unplaced = connection.Run(
      {"ranked_unplaced",
       "SELECT id, pace, speed, score, received FROM ranked_games WHERE tie IS NULL ORDER BY id"},
      {});
  for (const SqlRow& row : unplaced) {
    PlaceOnBoards(connection, {.id = ColumnInt(row.at(0)),
                               .pace = static_cast<int>(ColumnInt(row.at(1))),
                               .speed = ColumnInt(row.at(2)),
                               .score = static_cast<int>(ColumnInt(row.at(3))),
                               .received = ColumnInt(row.at(4))});
  }
}

// Migration 5: the boards of times, fastest first: the full clear and each
// level's. Each game has a place on a board once, with the run that first
// brought it; the counts per block of times and the places ordered within
// a block let a page be found as the score boards' are. Runs stored before
// kept no times and are on none of them.
std::string TimeBoardsSchema(SqlConnection& connection) {
  const std::string key =
      "board INTEGER NOT NULL, pace INTEGER NOT NULL, speed INTEGER NOT NULL, "
      "period INTEGER NOT NULL, bucket BIGINT NOT NULL, block BIGINT NOT NULL";
  return std::string("CREATE TABLE timed_games (id ") + connection.IdColumn() +
         ", board INTEGER NOT NULL, game_digest TEXT NOT NULL, run_id BIGINT NOT NULL "
         "REFERENCES runs (id), pace INTEGER NOT NULL, speed INTEGER NOT NULL, time_us BIGINT "
         "NOT NULL, level INTEGER NOT NULL, score INTEGER NOT NULL, name TEXT, received BIGINT "
         "NOT NULL, UNIQUE (board, game_digest));"
         "CREATE INDEX timed_games_run ON timed_games (run_id);"
         "CREATE TABLE time_blocks (" +
         key + ", games BIGINT NOT NULL, PRIMARY KEY (board, pace, speed, period, bucket, block))" +
         connection.KeptInKeyOrder() + ";CREATE TABLE time_places (" + key +
         ", time_us BIGINT NOT NULL, timed_id BIGINT NOT NULL REFERENCES timed_games (id));"
         "CREATE UNIQUE INDEX time_places_order ON time_places "
         "(board, pace, speed, period, bucket, block, time_us, timed_id)";
}

// Migration 6: the history of records of each all-time board, numbered in
// the order they came, each with when the next came; and for each board
// the standing record's score or time and how many it has had, the row that
// two servers' new records wait for each other on. Made from the games the
// boards ranked before, in the order they came; the games of a board are
// read in that order along an index when its history is made again.
void RecordsKept(SqlConnection& connection) {
  connection.Execute(
      std::string("CREATE TABLE records (id ") + connection.IdColumn() +
      ", board INTEGER NOT NULL, pace INTEGER NOT NULL, speed INTEGER NOT NULL, nth INTEGER NOT "
      "NULL, run_id BIGINT NOT NULL REFERENCES runs (id), name TEXT, score INTEGER NOT NULL, "
      "level INTEGER NOT NULL, time_us BIGINT NOT NULL, since BIGINT NOT NULL, ended BIGINT);"
      "CREATE UNIQUE INDEX records_board ON records (board, pace, speed, nth);"
      "CREATE INDEX records_since ON records (since, id);"
      "CREATE INDEX records_run ON records (run_id);"
      "CREATE INDEX ranked_games_arrivals ON ranked_games (pace, speed, run_id, id);"
      "CREATE INDEX timed_games_arrivals ON timed_games (board, pace, speed, run_id, id);"
      "CREATE TABLE record_holders (board INTEGER NOT NULL, pace INTEGER NOT NULL, speed INTEGER "
      "NOT NULL, best BIGINT NOT NULL, records BIGINT NOT NULL, PRIMARY KEY (board, pace, "
      "speed))");
  RebuildEveryBoardsRecords(connection);
}

// Migration 7: a run can leave the boards, hidden or deleted, and another
// run that ended one of its games take it. A game keeps its times so that
// it can be placed again; the games are found by their identity, and a
// ranked or timed game's places by it. A game placed again on a board of
// times comes among the games of its time in the order of the runs, as the
// scores' ties do. The boards change without a new run then, so a count of
// such changes tells a cache.
constexpr const char* kRunsLeaveTheBoards =
    "ALTER TABLE runs ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE games ADD COLUMN times TEXT;"
    "CREATE INDEX games_digest ON games (digest);"
    "CREATE INDEX board_places_ranked ON board_places (ranked_id);"
    "CREATE INDEX time_places_timed ON time_places (timed_id);"
    "ALTER TABLE time_places ADD COLUMN run_id BIGINT NOT NULL DEFAULT 0;"
    "UPDATE time_places SET run_id = (SELECT t.run_id FROM timed_games t WHERE t.id = "
    "time_places.timed_id);"
    "DROP INDEX time_places_order;"
    "CREATE UNIQUE INDEX time_places_order ON time_places "
    "(board, pace, speed, period, bucket, block, time_us, run_id, timed_id);"
    "CREATE TABLE board_changes (changes BIGINT NOT NULL);"
    "INSERT INTO board_changes (changes) VALUES (0)";

// How many timed games migration 7 reads at a time.
constexpr std::int64_t kTimedGamesAtOnce = 10'000;

// Migration 7, then each game stored before keeps the times it has a place
// on a board of times with, as far as any run's place tells them.
void RunsLeaveTheBoards(SqlConnection& connection) {
  connection.Execute(kRunsLeaveTheBoards);
  const Query timed{"timed_times",
                    "SELECT game_digest, board, time_us FROM timed_games WHERE game_digest > $1 "
                    "ORDER BY game_digest, board LIMIT $2"};
  const Query keep{"keep_game_times", "UPDATE games SET times = $2 WHERE digest = $1"};
  std::string after;
  for (;;) {
    const auto rows = connection.Run(timed, {after, kTimedGamesAtOnce});
    if (rows.empty()) return;
    // A page ends where a game does: its last game is read again whole.
    const bool whole = static_cast<std::int64_t>(rows.size()) < kTimedGamesAtOnce;
    std::size_t end = rows.size();
    while (!whole && end > 0 && rows[end - 1].at(0) == rows.back().at(0))
      --end;
    if (end == 0) end = rows.size();
    for (std::size_t first = 0; first < end;) {
      std::vector<BoardTime> times;
      std::size_t next = first;
      for (; next < end && rows[next].at(0) == rows[first].at(0); ++next)
        times.push_back({static_cast<int>(ColumnInt(rows[next].at(1))),
                         static_cast<std::uint64_t>(ColumnInt(rows[next].at(2)))});
      connection.Run(keep, {rows[first].at(0).value_or(""), GameTimesText(times)});
      first = next;
    }
    after = rows[end - 1].at(0).value_or("");
  }
}

// Migration 8: players without accounts, each known by the SHA-256 of a key
// only they hold, with the name they chose; its ASCII letters in lower case
// too, for finding players by name in any case. A run may have its player.
std::string PlayersSchema(SqlConnection& connection) {
  return std::string("CREATE TABLE players (id ") + connection.IdColumn() +
         ", name TEXT NOT NULL, search_name TEXT NOT NULL, key_hash TEXT NOT NULL UNIQUE, "
         "created BIGINT NOT NULL);"
         "ALTER TABLE runs ADD COLUMN player_id BIGINT REFERENCES players (id);"
         "CREATE INDEX runs_player ON runs (player_id, id)";
}

// Each migration, run in the transaction that migrates.
const std::vector<std::function<void(SqlConnection&)>> kMigrations = {
    [](SqlConnection& connection) { connection.Execute(FirstSchema(connection.IdColumn())); },
    RecordingAsBytes,
    BoardsKeptInPlace,
    BoardsBySpeed,
    [](SqlConnection& connection) { connection.Execute(TimeBoardsSchema(connection)); },
    RecordsKept,
    RunsLeaveTheBoards,
    [](SqlConnection& connection) { connection.Execute(PlayersSchema(connection)); }};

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
      kMigrations[version](c);
      c.Run(queries::kSetSchemaVersion, {static_cast<std::int64_t>(version + 1)});
    }
    return 0;
  });
}

}  // namespace zizuvu
