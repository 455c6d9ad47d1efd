#include "host/store/SqliteConnection.h"

#include "base/ParseNumber.h"

#include "host/store/Store.h"

namespace zizuvu {

namespace {

// How many of SQLite's virtual machine steps pass between two looks at the
// clock: a few microseconds' work.
constexpr int kStepsBetweenLooks = 1000;

// The failures that say the database cannot go on, rather than a fault of
// the statement.
bool IsUnavailable(int code) {
  switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:  // past the statement's deadline
      return true;
    default:
      return false;
  }
}

std::string Milliseconds(std::chrono::milliseconds time) {
  std::string text = std::to_string(time.count());
  text += " ms";
  return text;
}

// Resets a statement after its run, so that it holds no lock and no value.
struct StatementReset {
  sqlite3_stmt* statement;
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path,
                                   std::shared_ptr<std::timed_mutex> writer)
    : writer_(std::move(writer)) {
  const int opened =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  try {
    if (opened != SQLITE_OK) Fail(opened);
    sqlite3_extended_result_codes(db_, 1);
    LimitStatements(kStatementTime);
    sqlite3_progress_handler(db_, kStepsBetweenLooks, &PastDeadline, this);
    // A run is answered as stored only once it is on the disk: in WAL mode
    // NORMAL would already keep a commit through a crash of the server, but
    // not through a power cut; FULL syncs the log at every commit.
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

SqliteConnection::~SqliteConnection() {
  for (auto& [name, prepared] : prepared_)
    sqlite3_finalize(prepared.statement);
  sqlite3_close(db_);
}

void SqliteConnection::LimitStatements(std::chrono::milliseconds most) {
  most_ = most;
  // How long a writer waits for another server's transaction on the same file.
  sqlite3_busy_timeout(db_, static_cast<int>(most.count()));
}

void SqliteConnection::StartStatement() {
  deadline_ = std::chrono::steady_clock::now() + most_;
}

int SqliteConnection::PastDeadline(void* connection) {
  return std::chrono::steady_clock::now() > static_cast<SqliteConnection*>(connection)->deadline_;
}

void SqliteConnection::Fail(int code) const {
  std::string message = "SQLite: ";
  if ((code & 0xff) == SQLITE_INTERRUPT)
    message += "a statement took longer than " + Milliseconds(most_);
  else
    message += db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
  if (IsUnavailable(code)) throw StoreUnavailable(message);
  throw std::runtime_error(message);
}

const SqliteConnection::Statement& SqliteConnection::Prepared(const Query& query) {
  auto found = prepared_.find(query.name);
  if (found != prepared_.end()) return found->second;
  Statement prepared;
  const int code = sqlite3_prepare_v2(db_, query.sql.c_str(), static_cast<int>(query.sql.size()),
                                      &prepared.statement, nullptr);
  if (code != SQLITE_OK) Fail(code);
  for (int index = 1; index <= sqlite3_bind_parameter_count(prepared.statement); ++index) {
    const char* name = sqlite3_bind_parameter_name(prepared.statement, index);
    const std::optional<std::size_t> number =
        name && name[0] == '$' ? ParseNumber<std::size_t>(name + 1) : std::nullopt;
    if (!number || *number == 0) {
      sqlite3_finalize(prepared.statement);
      throw std::logic_error("store: " + query.name + " has a parameter not written $N");
    }
    if (prepared.indexes.size() < *number) prepared.indexes.resize(*number, 0);
    prepared.indexes[*number - 1] = index;
  }
  return prepared_.emplace(query.name, std::move(prepared)).first->second;
}

std::vector<SqlRow> SqliteConnection::Run(const Query& query, const std::vector<SqlValue>& params) {
  StartStatement();
  const Statement& prepared = Prepared(query);
  sqlite3_stmt* statement = prepared.statement;
  StatementReset reset{statement};
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = i < prepared.indexes.size() ? prepared.indexes[i] : 0;
    if (index == 0)
      throw std::logic_error("store: " + query.name + " has no parameter $" +
                             std::to_string(i + 1));
    int code = SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
      code = sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* text = std::get_if<std::string>(&params[i])) {
      code = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    } else if (const auto* bytes = std::get_if<SqlBytes>(&params[i])) {
      code = sqlite3_bind_text64(statement, index, bytes->bytes.data(), bytes->bytes.size(),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      code = sqlite3_bind_null(statement, index);
    }
    if (code != SQLITE_OK) Fail(code);
  }
  std::vector<SqlRow> rows;
  const int columns = sqlite3_column_count(statement);
  for (;;) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) break;
    if (code != SQLITE_ROW) Fail(code);
    SqlRow& row = rows.emplace_back();
    row.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        row.emplace_back();
        continue;
      }
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      row.emplace_back(std::string(text, sqlite3_column_bytes(statement, column)));
    }
  }
  return rows;
}

void SqliteConnection::Execute(const std::string& statements) {
  StartStatement();
  const int code = sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) Fail(code);
}

void SqliteConnection::Begin() {
  writing_ = std::unique_lock(*writer_, most_);
  if (!writing_.owns_lock()) {
    throw StoreUnavailable("SQLite: another write held the database for longer than " +
                           Milliseconds(most_));
  }
  try {
    Execute("BEGIN IMMEDIATE");
  } catch (...) {
    writing_ = {};
    throw;
  }
}

void SqliteConnection::Commit() {
  Execute("COMMIT");
  writing_ = {};
}

void SqliteConnection::Rollback() noexcept {
  // An I/O error may have rolled the transaction back already.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  writing_ = {};
}

}  // namespace zizuvu
