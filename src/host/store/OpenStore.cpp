#include <mutex>

#include "host/store/PostgresConnection.h"
#include "host/store/SqlStore.h"
#include "host/store/SqliteConnection.h"

namespace zizuvu {

namespace {

bool IsPostgresUrl(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

}  // namespace

std::unique_ptr<Store> OpenStore(const std::string& where) {
  if (IsPostgresUrl(where)) {
    return std::make_unique<SqlStore>([where]() -> std::unique_ptr<SqlConnection> {
      return std::make_unique<PostgresConnection>(where);
    });
  }
  auto writer = std::make_shared<std::timed_mutex>();
  return std::make_unique<SqlStore>([where, writer]() -> std::unique_ptr<SqlConnection> {
    return std::make_unique<SqliteConnection>(where, writer);
  });
}

}  // namespace zizuvu
