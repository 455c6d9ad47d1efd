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

// Far longer than the statements that are to get through, under any load,
// and far shorter than the ones that are not.
constexpr milliseconds kShort{200};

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

// A connection to `database` that gives up its statements after `most`.
std::unique_ptr<SqlConnection> Open(const TestDatabase& database, StoreKind kind,
                                    const std::shared_ptr<std::timed_mutex>& writer,
                                    milliseconds most = kStatementTime) {
  std::unique_ptr<SqlConnection> connection;
  if (kind == StoreKind::Sqlite)
    connection = std::make_unique<SqliteConnection>(database.Where(), writer);
  else
    connection = std::make_unique<PostgresConnection>(database.Where());
  connection->LimitStatements(most);
  return connection;
}

// Connections to one database of their own, with a table to lock.
class Connections {
 public:
  explicit Connections(StoreKind kind) : kind_(kind), database_(kind) {
    Open()->Execute("CREATE TABLE held (x INTEGER)");
  }
  std::unique_ptr<SqlConnection> Open(milliseconds most = kStatementTime) {
    return test::Open(database_, kind_, writer_, most);
  }

 private:
  StoreKind kind_;
  TestDatabase database_;
  std::shared_ptr<std::timed_mutex> writer_ = std::make_shared<std::timed_mutex>();
};

std::string One(SqlConnection& connection) {
  return connection.Run({"one", "SELECT 1"}, {}).at(0).at(0).value_or("");
}

bool Testable(StoreKind kind) {
  return kind == StoreKind::Sqlite || !TestPostgresUrl().empty();
}

TEST(StatementLimit, AStatementPastItsLimitIsAbandonedAndTheStoreServesOn) {
  for (const Engine& engine : kEngines) {
    if (!Testable(engine.kind)) continue;
    SCOPED_TRACE(engine.slow);
    TestDatabase database(engine.kind);
    const auto writer = std::make_shared<std::timed_mutex>();
    // The statement is ended by the database, or given up with its
    // connection when the database's answer comes too late: either way the
    // next caller is served.
    ConnectionPool pool([&] { return Open(database, engine.kind, writer); }, {});
    {
      const auto slow = pool.Acquire();
      (*slow).LimitStatements(kShort);
      EXPECT_THROW((*slow).Run({"slow", engine.slow}, {}), StoreUnavailable);
    }
    const auto next = pool.Acquire();
    (*next).LimitStatements(kStatementTime);
    EXPECT_EQ(One(*next), "1");
  }
}

TEST(StatementLimit, AWriterWaitsForAnotherAtMostItsLimit) {
  for (const Engine& engine : kEngines) {
    if (!Testable(engine.kind)) continue;
    SCOPED_TRACE(engine.slow);
    Connections connections(engine.kind);
    const auto write = [&engine](SqlConnection& connection) {
      connection.Begin();
      if (engine.lock) connection.Execute(engine.lock);
    };
    const auto holder = connections.Open();
    write(*holder);
    const auto waiter = connections.Open(kShort);
    EXPECT_THROW(write(*waiter), StoreUnavailable);
    waiter->Rollback();
    holder->Rollback();
    const auto next = connections.Open();
    write(*next);
    next->Commit();
  }
}

TEST(StatementLimit, APostgresServerThatStopsAnsweringIsGivenUpWithTheConnection) {
  if (!Testable(StoreKind::Postgres)) GTEST_SKIP() << "ZIZUVU_TEST_PG is not set";
  TestDatabase database(StoreKind::Postgres);
  const std::unique_ptr<SqlConnection> opened = Open(database, StoreKind::Postgres, nullptr);
  SqlConnection& connection = *opened;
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
  const char* KeptInKeyOrder() const override { return ""; }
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
