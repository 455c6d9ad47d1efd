#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zizuvu {

// Bytes of any value, for a column that keeps them as they are; a view of
// them, which must outlive the statement it is given to.
struct SqlBytes {
  std::string_view bytes;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string, SqlBytes>;
// A row of a result, each column as text or bytes (none for NULL).
using SqlRow = std::vector<std::optional<std::string>>;

// One of the store's statements, the same text for every database: its
// parameters are written $1, $2, ... and its name keys the prepared copy a
// connection keeps.
struct Query {
  std::string name;
  std::string sql;
};

// The database aborted the transaction to resolve a conflict with another
// one (a deadlock, a serialisation failure): running it again may succeed.
struct TransactionConflict : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How long a statement may run, or wait for a lock or for the database to
// answer, before it is abandoned as StoreUnavailable, unless the connection is
// told otherwise: a stalled database is answered as out of reach in about
// this time rather than never.
inline constexpr std::chrono::milliseconds kStatementTime{1000};

// One connection to the database, used by one thread at a time. Failures
// throw StoreUnavailable when the database cannot go on (disk full, I/O,
// connection lost), TransactionConflict, or std::runtime_error otherwise.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  virtual std::vector<SqlRow> Run(const Query& query, const std::vector<SqlValue>& params) = 0;
  // Statements without parameters, several separated by semicolons.
  virtual void Execute(const std::string& statements) = 0;

  // Starts a transaction that is going to write.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  // Rolls back a transaction still open; never throws.
  virtual void Rollback() noexcept = 0;
  // Keeps a second server from migrating the schema at the same time, until
  // the transaction ends.
  virtual void LockSchema() = 0;
  // How this database declares a growing 64-bit primary key.
  virtual const char* IdColumn() const = 0;
  // The statements that make a TEXT column keep any bytes, valid UTF-8 or
  // not, its rows unchanged; none where TEXT does already.
  virtual std::string TextToBytes(const std::string& table, const std::string& column) const = 0;
  // Each statement from now on is abandoned, and throws StoreUnavailable,
  // after `most`.
  virtual void LimitStatements(std::chrono::milliseconds most) = 0;
  // What follows a CREATE TABLE's columns to keep its rows in the order of
  // its primary key, where this database tells.
  virtual const char* KeptInKeyOrder() const = 0;
  // False once the connection is broken: the pool drops it.
  virtual bool Usable() noexcept = 0;
};

std::int64_t ColumnInt(const std::optional<std::string>& column);

// Runs `work` in a transaction, rolled back when it throws.
template <typename Work>
auto InTransaction(SqlConnection& connection, Work work) {
  connection.Begin();
  try {
    auto result = work(connection);
    connection.Commit();
    return result;
  } catch (...) {
    connection.Rollback();
    throw;
  }
}

}  // namespace zizuvu
