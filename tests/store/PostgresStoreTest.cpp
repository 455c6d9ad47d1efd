#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/store/PostgresConnection.h"
#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

class PostgresStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestPostgresUrl().empty())
      GTEST_SKIP() << "ZIZUVU_TEST_PG is not set: run under tests/hall/with-postgres.sh";
  }
};

// Ends every backend connected to `database`, and waits until they are gone.
void TerminateBackends(const std::string& database) {
  // The name is the test's own, made of letters, digits and underscores.
  const std::string of = "FROM pg_stat_activity WHERE datname = '" + database + "'";
  PostgresAdmin("SELECT pg_terminate_backend(pid) " + of);
  PostgresAdmin("DO $$ BEGIN FOR i IN 1..500 LOOP EXIT WHEN NOT EXISTS (SELECT 1 " + of +
                "); PERFORM pg_sleep(0.01); END LOOP; END $$");
}

TEST_F(PostgresStore, AConnectionEndedByTheServerIsReopened) {
  TestDatabase database(StoreKind::Postgres);
  const std::unique_ptr<Store> store = OpenStore(database.Where());
  const StoredRun first = store->AddRun(MakeRun("first", {MakeGame("g1", 300)}));

  TerminateBackends(database.Name());
  try {
    store->Run(first.id);
  } catch (const StoreUnavailable&) {
    // Allowed: the call that finds the connection gone may fail.
  }
  EXPECT_EQ(store->Run(first.id).value().games.at(0).rank, 1);
  EXPECT_FALSE(store->AddRun(MakeRun("second", {MakeGame("g2", 400)})).existed);

  TerminateBackends(database.Name());
  try {
    store->AddRun(MakeRun("third", {MakeGame("g3", 500)}));
  } catch (const StoreUnavailable&) {
  }
  EXPECT_EQ(store->AddRun(MakeRun("third", {MakeGame("g3", 500)})).games.at(0).rank, 1);
  EXPECT_EQ(store->ReadBoard({}).total, 3);
}

TEST(PostgresStoreOpening, AServerThatCannotBeReachedIsUnavailable) {
  EXPECT_THROW(OpenStore("postgresql://test@/postgres?host=/nonexistent-zizuvu&port=1"),
               StoreUnavailable);
}

TEST_F(PostgresStore, RecordingsKeptAsTextBeforeAreTheSameBytesAfter) {
  TestDatabase database(StoreKind::Postgres);
  OpenStore(database.Where());
  const std::string recording = "# \xc3\x87 \xe2\x98\xba \\x41 \\\\ '\nat 0 key 1\n";
  std::int64_t id = 0;
  {
    // The database as the servers before kept it, one run in it.
    PostgresConnection connection(database.Where());
    connection.Execute(
        std::string(kNoPlayers) + kRunsStayOnTheBoards +
        "DROP TABLE records; DROP TABLE record_holders; DROP INDEX ranked_games_arrivals;"
        "DROP TABLE time_places; DROP TABLE time_blocks; DROP TABLE timed_games;"
        "DROP TABLE board_places; DROP TABLE board_scores; DROP TABLE board_blocks;"
        "ALTER TABLE ranked_games DROP COLUMN tie;"
        "CREATE INDEX ranked_games_board ON ranked_games (pace, score DESC, id);"
        "CREATE INDEX ranked_games_period ON ranked_games (pace, received);"
        "ALTER TABLE runs ALTER COLUMN recording TYPE TEXT USING convert_from(recording, 'UTF8');"
        "ALTER TABLE games DROP COLUMN speed; ALTER TABLE ranked_games DROP COLUMN speed;"
        "DELETE FROM schema_version WHERE version > 1");
    id = ColumnInt(connection
                       .Run({"old_run",
                             "INSERT INTO runs (digest, version, pace, received, recording) "
                             "VALUES ('old', '1.0.0', 100, 0, $1) RETURNING id"},
                            {recording})
                       .at(0)
                       .at(0));
  }
  const std::unique_ptr<Store> store = OpenStore(database.Where());
  EXPECT_EQ(store->Recording(id), recording);
  NewRun run = MakeRun("", {MakeGame("g1", 300)});
  run.recording = "# \xff\nat 0 key 1\n";
  run.identity = "new";
  EXPECT_EQ(store->Recording(store->AddRun(run).id), run.recording);
}

}  // namespace
}  // namespace zizuvu::test
