#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "host/store/ConnectionPool.h"
#include "host/store/PostgresConnection.h"
#include "host/store/SqliteConnection.h"
#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kShort{50};

// Two connections to one database of each kind there is to test, and the
// statements that keep one of them busy or hold a lock against the other.
struct Engine {
  StoreKind kind;
  const char* slow;  // runs for far longer than kShort
  const char* lock;  // after Begin, holds what a second writer needs; none: Begin does
};

const Engine kEngines[] = {
    {StoreKind::Sqlite,
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000) "
     "SELECT count(*) FROM n",
     nullptr},
    {StoreKind::Postgres, "SELECT pg_sleep(60)", "LOCK TABLE held"},
};

class Connections {
 public:
  explicit Connections(StoreKind kind) : database_(kind) {
    const auto writer = std::make_shared<std::timed_mutex>();
    for (auto& connection : connections_) {
      if (kind == StoreKind::Sqlite)
        connection = std::make_unique<SqliteConnection>(database_.Where(), writer);
      else
        connection = std::make_unique<PostgresConnection>(database_.Where());
    }
    connections_[0]->Execute("CREATE TABLE held (x INTEGER)");
  }
  SqlConnection& operator[](int index) { return *connections_[index]; }

 private:
  TestDatabase database_;
  std::unique_ptr<SqlConnection> connections_[2];
};

std::string One(SqlConnection& connection) {
  return connection.Run({"one", "SELECT 1"}, {}).at(0).at(0).value_or("");
}

bool Testable(StoreKind kind) {
  return kind == StoreKind::Sqlite || !TestPostgresUrl().empty();
}

TEST(StatementLimit, AStatementPastItsLimitIsAbandonedAndTheConnectionServesOn) {
  for (const Engine& engine : kEngines) {
    if (!Testable(engine.kind)) continue;
    SCOPED_TRACE(engine.slow);
    Connections connections(engine.kind);
    connections[0].LimitStatements(kShort);
    EXPECT_THROW(connections[0].Run({"slow", engine.slow}, {}), StoreUnavailable);
    EXPECT_TRUE(connections[0].Usable());
    EXPECT_EQ(One(connections[0]), "1");
  }
}

TEST(StatementLimit, AWriterWaitsForAnotherAtMostItsLimit) {
  for (const Engine& engine : kEngines) {
    if (!Testable(engine.kind)) continue;
    SCOPED_TRACE(engine.slow);
    Connections connections(engine.kind);
    connections[0].Begin();
    if (engine.lock) connections[0].Execute(engine.lock);
    connections[1].LimitStatements(kShort);
    EXPECT_THROW(
        {
          connections[1].Begin();
          if (engine.lock) connections[1].Execute(engine.lock);
        },
        StoreUnavailable);
    connections[1].Rollback();
    connections[0].Rollback();
    connections[1].Begin();
    if (engine.lock) connections[1].Execute(engine.lock);
    connections[1].Commit();
  }
}

TEST(StatementLimit, APostgresServerThatStopsAnsweringIsGivenUpWithTheConnection) {
  if (!Testable(StoreKind::Postgres)) GTEST_SKIP() << "ZIZUVU_TEST_PG is not set";
  Connections connections(StoreKind::Postgres);
  SqlConnection& connection = connections[0];
  const pid_t backend = static_cast<pid_t>(
      ColumnInt(connection.Run({"backend", "SELECT pg_backend_pid()"}, {}).at(0).at(0)));
  connection.LimitStatements(kShort);
  if (kill(backend, SIGSTOP) != 0) GTEST_SKIP() << "the server's backend is not ours to stop";
  struct Resume {
    pid_t backend;
    ~Resume() { kill(backend, SIGCONT); }
  } resume{backend};
  EXPECT_THROW(One(connection), StoreUnavailable);
  EXPECT_FALSE(connection.Usable());
  EXPECT_THROW(One(connection), StoreUnavailable);
}

// A connection that does nothing, for the pool.
class IdleConnection : public SqlConnection {
 public:
  std::vector<SqlRow> Run(const Query&, const std::vector<SqlValue>&) override { return {}; }
  void Execute(const std::string&) override {}
  void Begin() override {}
  void Commit() override {}
  void Rollback() noexcept override {}
  void LockSchema() override {}
  const char* IdColumn() const override { return ""; }
  std::string TextToBytes(const std::string&, const std::string&) const override { return {}; }
  void LimitStatements(milliseconds) override {}
  bool Usable() noexcept override { return true; }
};

TEST(ConnectionPool, WaitsForAConnectionAtMostItsLimitWhenAllAreInUse) {
  int opened = 0;
  ConnectionPool pool(
      [&opened]() -> std::unique_ptr<SqlConnection> {
        ++opened;
        return std::make_unique<IdleConnection>();
      },
      {.keepIdle = 2, .mostOpen = 2, .wait = kShort});
  {
    auto first = pool.Acquire();
    auto second = pool.Acquire();
    EXPECT_THROW(pool.Acquire(), StoreUnavailable);
  }
  auto again = pool.Acquire();
  auto andAgain = pool.Acquire();
  EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace zizuvu::test
