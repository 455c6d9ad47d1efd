#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

}  // namespace
}  // namespace zizuvu::test
