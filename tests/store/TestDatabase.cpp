#include "store/TestDatabase.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace zizuvu::test {

namespace {

// The server's URL with another database in place of its own.
std::string WithDatabase(const std::string& url, const std::string& name) {
  const std::size_t path = url.find('/', url.find("://") + 3);
  const std::size_t query = url.find('?', path);
  return url.substr(0, path) + "/" + name + (query == std::string::npos ? "" : url.substr(query));
}

}  // namespace

std::string TestPostgresUrl() {
  const char* url = std::getenv("ZIZUVU_TEST_PG");
  return url == nullptr ? "" : url;
}

void PostgresAdmin(const std::string& statements) {
  PGconn* connection = PQconnectdb(TestPostgresUrl().c_str());
  // A failed connection needs no check of its own: PQexec then returns null, which PQresultStatus
  // reads as a fatal error.
  PGresult* result = PQexec(connection, statements.c_str());
  const ExecStatusType status = PQresultStatus(result);
  // Copied before PQfinish frees the connection that owns the text.
  const std::string message = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error("PostgreSQL: " + message);
}

TestDatabase::TestDatabase(StoreKind kind) : kind_(kind) {
  static std::atomic<int> made{0};
  // The process id keeps apart test programs running at once, the counter the databases made
  // within one.
  const std::string unique = std::to_string(getpid()) + "_" + std::to_string(made++);
  if (kind_ == StoreKind::Sqlite) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zizuvu-store-XXXXXX").string();
    // mkdtemp writes the real ending over the X's, so pattern then holds the folder's path.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    where_ = directory_ + "/hall.sqlite";
  } else {
    name_ = "zizuvu_test_" + unique;
    PostgresAdmin("CREATE DATABASE " + name_);
    where_ = WithDatabase(TestPostgresUrl(), name_);
  }
}

TestDatabase::~TestDatabase() {
  if (kind_ == StoreKind::Sqlite) {
    std::filesystem::remove_all(directory_);
    return;
  }
  // A database left behind goes with the throw-away server.
  try {
    // FORCE ends connections still open, which would make the drop fail. An exception must not
    // leave a destructor, so failure is swallowed.
    PostgresAdmin("DROP DATABASE " + name_ + " WITH (FORCE)");
  } catch (const std::runtime_error&) {
  }
}

NewRun MakeRun(const std::string& recording, std::vector<StoredGame> games, int pace,
               std::int64_t received) {
  NewRun run;
  run.identity = "recording:" + recording;
  run.version = "1.0.0";
  run.pace = pace;
  run.received = received;
  run.recording = recording;
  run.games = std::move(games);
  return run;
}

StoredGame MakeGame(const std::string& digest, int score, int level,
                    std::optional<std::string> name) {
  StoredGame game;
  game.score = score;
  game.level = level;
  game.name = std::move(name);
  game.virtualUs = 61'500'000;
  game.identity = digest;
  return game;
}

}  // namespace zizuvu::test
