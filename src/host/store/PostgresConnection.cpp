#include "host/store/PostgresConnection.h"

#include <poll.h>

#include <cerrno>
#include <memory>

#include "host/store/Store.h"

namespace zizuvu {

namespace {

// The key of the advisory lock held while the schema migrates.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7261001)";
// How many times an idle connection's pending input is read before use.
constexpr int kIdleReads = 4;
// BYTEA's type, BYTEAOID in the server's headers.
constexpr Oid kByteaType = 17;
constexpr int kTextFormat = 0, kBinaryFormat = 1;
// How long opening a connection may take.
constexpr std::chrono::seconds kConnectTime{2};
// How much longer than its limit a statement is waited for: the server ends
// it at its limit and answers within a moment, unless it cannot answer.
constexpr std::chrono::milliseconds kAnswerMargin{500};

using Clock = std::chrono::steady_clock;

PgResult Own(PGresult* result) {
  return {result, &PQclear};
}

// The SQLSTATE classes that say the database cannot go on: connection lost
// (08), out of disk or memory (53), shut down by its operator (57), I/O (58).
bool IsUnavailable(const std::string& state) {
  const std::string kind = state.substr(0, 2);
  return kind == "08" || kind == "53" || kind == "57" || kind == "58";
}

bool IsConflict(const std::string& state) {
  return state == "40001" || state == "40P01";
}

// Waits until `socket` is ready for `events`; false once `deadline` passes.
bool Ready(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wanted{socket, events, 0};
    const int polled = poll(&wanted, 1, static_cast<int>(left.count()));
    // A failure other than a signal is left for libpq to find and tell.
    if (polled > 0 || (polled < 0 && errno != EINTR)) return true;
  }
}

// The bytes of a BYTEA column from its text form.
std::string Unescaped(const char* text) {
  std::size_t length = 0;
  const std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
      PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length), &PQfreemem);
  if (!bytes) throw std::bad_alloc();
  return {reinterpret_cast<const char*>(bytes.get()), length};
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
  const char* keys[] = {"dbname", "client_encoding", "application_name", nullptr};
  const char* values[] = {url.c_str(), "UTF8", "zizuvu-server", nullptr};
  connection_ = PQconnectStartParams(keys, values, 1);
  if (connection_ == nullptr) throw std::bad_alloc();
  const auto deadline = Clock::now() + kConnectTime;
  // libpq's own loop, with a deadline: it starts as if it had asked to write.
  PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
  while (PQstatus(connection_) != CONNECTION_BAD && polled != PGRES_POLLING_OK &&
         polled != PGRES_POLLING_FAILED) {
    const short events = polled == PGRES_POLLING_READING ? POLLIN : POLLOUT;
    if (!Ready(PQsocket(connection_), events, deadline))
      GiveUp("no answer within " + std::to_string(kConnectTime.count()) + " s of connecting");
    polled = PQconnectPoll(connection_);
  }
  if (polled != PGRES_POLLING_OK) GiveUp(PQerrorMessage(connection_));
  // The schema's CREATE ... IF NOT EXISTS tells when it skips: not news.
  PQsetNoticeProcessor(
      connection_, [](void*, const char*) {}, nullptr);
  // Sending never waits either: a large recording goes out as the server reads it.
  if (PQsetnonblocking(connection_, 1) != 0) GiveUp(PQerrorMessage(connection_));
  try {
    LimitStatements(kStatementTime);
  } catch (...) {
    PQfinish(connection_);
    throw;
  }
}

PostgresConnection::~PostgresConnection() {
  PQfinish(connection_);
}

void PostgresConnection::LimitStatements(std::chrono::milliseconds most) {
  most_ = most;
  Execute("SET statement_timeout = " + std::to_string(most.count()));
}

void PostgresConnection::GiveUp(const std::string& why) {
  PQfinish(connection_);
  connection_ = nullptr;
  throw StoreUnavailable("PostgreSQL: " + why);
}

std::vector<PgResult> PostgresConnection::Results() {
  const auto deadline = Clock::now() + most_ + kAnswerMargin;
  const std::string silent =
      "no answer within " + std::to_string((most_ + kAnswerMargin).count()) + " ms";
  for (;;) {
    const int flushed = PQflush(connection_);
    if (flushed == 0) break;
    if (flushed < 0) GiveUp(PQerrorMessage(connection_));
    if (!Ready(PQsocket(connection_), POLLIN | POLLOUT, deadline)) GiveUp(silent);
    if (PQconsumeInput(connection_) == 0) GiveUp(PQerrorMessage(connection_));
  }
  std::vector<PgResult> results;
  for (;;) {
    while (PQisBusy(connection_) != 0) {
      if (!Ready(PQsocket(connection_), POLLIN, deadline)) GiveUp(silent);
      if (PQconsumeInput(connection_) == 0) GiveUp(PQerrorMessage(connection_));
    }
    PGresult* result = PQgetResult(connection_);
    if (result == nullptr) return results;
    results.push_back(Own(result));
  }
}

void PostgresConnection::ExpectAll(ExecStatusType expected) {
  const std::vector<PgResult> results = Results();
  // A statement that was not sent, or went unanswered, leaves no result at all.
  if (results.empty()) Check(Own(nullptr), expected);
  for (const PgResult& result : results)
    Check(result, expected);
}

void PostgresConnection::Check(const PgResult& result, ExecStatusType expected) const {
  if (result && PQresultStatus(result.get()) == expected) return;
  const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
  const std::string message = std::string("PostgreSQL: ") + PQerrorMessage(connection_);
  // No result or no SQLSTATE: libpq lost the connection itself.
  if (state == nullptr || PQstatus(connection_) != CONNECTION_OK || IsUnavailable(state))
    throw StoreUnavailable(message);
  if (IsConflict(state)) throw TransactionConflict(message);
  throw std::runtime_error(message);
}

std::vector<SqlRow> PostgresConnection::Run(const Query& query,
                                            const std::vector<SqlValue>& params) {
  if (prepared_.count(query.name) == 0) {
    if (PQsendPrepare(connection_, query.name.c_str(), query.sql.c_str(), 0, nullptr) == 0)
      Check(Own(nullptr), PGRES_COMMAND_OK);
    ExpectAll(PGRES_COMMAND_OK);
    prepared_.insert(query.name);
  }
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  std::vector<int> lengths(params.size(), 0), formats(params.size(), kTextFormat);
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
      texts[i] = std::to_string(*number);
      values[i] = texts[i].c_str();
    } else if (const auto* text = std::get_if<std::string>(&params[i])) {
      values[i] = text->c_str();
    } else if (const auto* bytes = std::get_if<SqlBytes>(&params[i])) {
      // Sent as they are: BYTEA's binary form is its bytes.
      values[i] = bytes->bytes.empty() ? "" : bytes->bytes.data();
      lengths[i] = static_cast<int>(bytes->bytes.size());
      formats[i] = kBinaryFormat;
    }
  }
  if (PQsendQueryPrepared(connection_, query.name.c_str(), static_cast<int>(values.size()),
                          values.data(), lengths.data(), formats.data(), kTextFormat) == 0) {
    Check(Own(nullptr), PGRES_TUPLES_OK);
  }
  const std::vector<PgResult> results = Results();
  if (results.empty()) Check(Own(nullptr), PGRES_TUPLES_OK);
  const PgResult& result = results.front();
  if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) return {};
  Check(result, PGRES_TUPLES_OK);
  PGresult* raw = result.get();
  std::vector<SqlRow> rows(static_cast<std::size_t>(PQntuples(raw)));
  for (int r = 0; r < PQntuples(raw); ++r) {
    for (int c = 0; c < PQnfields(raw); ++c) {
      if (PQgetisnull(raw, r, c))
        rows[r].emplace_back();
      else if (PQftype(raw, c) == kByteaType)
        rows[r].emplace_back(Unescaped(PQgetvalue(raw, r, c)));
      else
        rows[r].emplace_back(std::string(PQgetvalue(raw, r, c), PQgetlength(raw, r, c)));
    }
  }
  return rows;
}

void PostgresConnection::Execute(const std::string& statements) {
  if (PQsendQuery(connection_, statements.c_str()) == 0) Check(Own(nullptr), PGRES_COMMAND_OK);
  ExpectAll(PGRES_COMMAND_OK);
}

void PostgresConnection::Rollback() noexcept {
  if (PQstatus(connection_) != CONNECTION_OK) return;
  if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
  try {
    Execute("ROLLBACK");
  } catch (...) {
    // Not rolled back: the connection is not idle, and the pool drops it.
  }
}

void PostgresConnection::LockSchema() {
  if (PQsendQuery(connection_, kSchemaLock) == 0) Check(Own(nullptr), PGRES_TUPLES_OK);
  ExpectAll(PGRES_TUPLES_OK);
}

bool PostgresConnection::Usable() noexcept {
  // A backend that was terminated, or a server that went down, has left
  // its farewell and then the end of the stream on the socket of an idle
  // connection: read them, so that the connection knows it is gone before
  // anyone sends it a statement.
  for (int reads = 0; reads < kIdleReads && PQstatus(connection_) == CONNECTION_OK; ++reads) {
    pollfd socket{PQsocket(connection_), POLLIN, 0};
    if (socket.fd < 0 || poll(&socket, 1, 0) <= 0) break;
    PQconsumeInput(connection_);
  }
  return PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

}  // namespace zizuvu
