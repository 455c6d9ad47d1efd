/*
 * Lends the most recently returned connection that is still usable, or opens a new one.
 */
#include "host/store/ConnectionPool.h"

namespace zizuvu {

ConnectionPool::Lease ConnectionPool::Acquire() {
  for (;;) {
    std::unique_ptr<SqlConnection> connection;
    {
      std::lock_guard lock(mutex_);
      if (idle_.empty()) break;
      connection = std::move(idle_.back());
      idle_.pop_back();
    }
    // Checked outside the lock; an unusable one is destroyed here and the loop tries the next.
    if (connection->Usable()) return Lease(*this, std::move(connection));
  }
  return Lease(*this, open_());
}

void ConnectionPool::GiveBack(std::unique_ptr<SqlConnection> connection) {
  if (!connection->Usable()) return;
  std::lock_guard lock(mutex_);
  if (idle_.size() < keepIdle_) idle_.push_back(std::move(connection));
}

}  // namespace zizuvu
