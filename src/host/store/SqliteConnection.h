#pragma once

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// A connection to an SQLite file in WAL mode: readers never wait, and the
// writers of one server take turns on `writer` rather than in SQLite's busy
// loop (other servers on the same file wait in the busy timeout). Every wait
// and every statement is bounded by the connection's statement limit.
class SqliteConnection : public SqlConnection {
 public:
  SqliteConnection(const std::string& path, std::shared_ptr<std::timed_mutex> writer);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  std::vector<SqlRow> Run(const Query& query, const std::vector<SqlValue>& params) override;
  void Execute(const std::string& statements) override;
  void Begin() override;
  void Commit() override;
  void Rollback() noexcept override;
  void LockSchema() override {}  // BEGIN IMMEDIATE already keeps other writers out
  const char* IdColumn() const override { return "INTEGER PRIMARY KEY"; }
  // SQLite's TEXT keeps the bytes it is given.
  std::string TextToBytes(const std::string&, const std::string&) const override { return {}; }
  void LimitStatements(std::chrono::milliseconds most) override;
  const char* KeptInKeyOrder() const override { return " WITHOUT ROWID"; }
  bool Usable() noexcept override { return true; }

 private:
  // A prepared statement, and the index SQLite gives each of its parameters
  // $1, $2 ... (looking one up by name takes as long as the statement has
  // parameters).
  struct Statement {
    sqlite3_stmt* statement = nullptr;
    std::vector<int> indexes;
  };
  const Statement& Prepared(const Query& query);
  [[noreturn]] void Fail(int code) const;
  // Starts the clock of a statement's limit.
  void StartStatement();
  static int PastDeadline(void* connection);

  sqlite3* db_ = nullptr;
  std::map<std::string, Statement> prepared_;
  std::shared_ptr<std::timed_mutex> writer_;
  std::unique_lock<std::timed_mutex> writing_;
  std::chrono::milliseconds most_ = kStatementTime;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace zizuvu
