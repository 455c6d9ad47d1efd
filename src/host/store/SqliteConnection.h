#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// A connection to an SQLite file in WAL mode: readers never wait, and the
// writers of one server take turns on `writer` rather than in SQLite's busy
// loop (other servers on the same file wait in the busy timeout).
class SqliteConnection : public SqlConnection {
 public:
  SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writer);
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
  const char* KeptInKeyOrder() const override { return " WITHOUT ROWID"; }
  bool Usable() noexcept override { return true; }

 private:
  sqlite3_stmt* Prepared(const Query& query);
  [[noreturn]] void Fail(int code) const;

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> prepared_;
  std::shared_ptr<std::mutex> writer_;
  std::unique_lock<std::mutex> writing_;
};

}  // namespace zizuvu
