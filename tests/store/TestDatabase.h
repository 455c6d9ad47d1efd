#pragma once

#include <string>

#include "host/store/Store.h"

namespace zizuvu::test {

enum class StoreKind { Sqlite, Postgres };

// Undoes the players, for a database as the servers before kept it.
inline constexpr const char* kNoPlayers =
    "DROP INDEX runs_player; ALTER TABLE runs DROP COLUMN player_id; DROP TABLE players; ";

// Undoes the migration that lets runs leave the boards: a test that makes a
// database as older servers kept it starts with this.
inline constexpr const char* kRunsStayOnTheBoards =
    "DROP TABLE board_changes; DROP INDEX games_digest; DROP INDEX board_places_ranked; "
    "DROP INDEX time_places_timed; DROP INDEX time_places_order; "
    "ALTER TABLE time_places DROP COLUMN run_id; CREATE UNIQUE INDEX time_places_order ON "
    "time_places (board, pace, speed, period, bucket, block, time_us, timed_id); "
    "ALTER TABLE games DROP COLUMN times; "
    "ALTER TABLE runs DROP COLUMN hidden; ";

// A database of one test's own, removed afterwards: an SQLite file in a
// temporary directory, or a new database on the PostgreSQL server that
// ZIZUVU_TEST_PG names (tests/hall/with-postgres.sh starts one).
class TestDatabase {
 public:
  explicit TestDatabase(StoreKind kind);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // What OpenStore takes: the file's path or the database's URL.
  const std::string& Where() const { return where_; }
  // The SQLite file's directory.
  const std::string& Directory() const { return directory_; }
  // The PostgreSQL database's name.
  const std::string& Name() const { return name_; }

 private:
  StoreKind kind_;
  std::string directory_;
  std::string name_;
  std::string where_;
};

// The PostgreSQL server's URL, empty when there is none to test against.
std::string TestPostgresUrl();
// Runs statements on the PostgreSQL server's maintenance database.
void PostgresAdmin(const std::string& statements);

// A run of its own recording, its digest derived from it.
NewRun MakeRun(const std::string& recording, std::vector<StoredGame> games, int pace = 100,
               std::int64_t received = 1'800'000'000);
StoredGame MakeGame(const std::string& digest, int score, int level = 1,
                    std::optional<std::string> name = "ANNA");

}  // namespace zizuvu::test
