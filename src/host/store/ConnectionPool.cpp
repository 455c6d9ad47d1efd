#include "host/store/ConnectionPool.h"

#include <string>

#include "host/store/Store.h"

namespace zizuvu {

ConnectionPool::Lease ConnectionPool::Acquire() {
  const auto deadline = std::chrono::steady_clock::now() + limits_.wait;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!idle_.empty()) {
      std::unique_ptr<SqlConnection> connection = std::move(idle_.back());
      idle_.pop_back();
      lock.unlock();
      if (connection->Usable()) return Lease(*this, std::move(connection));
      connection.reset();
      Closed();
      lock.lock();
      continue;
    }
    if (opened_ < limits_.mostOpen) {
      ++opened_;
      lock.unlock();
      try {
        return Lease(*this, open_());
      } catch (...) {
        Closed();
        throw;
      }
    }
    const bool freed = returned_.wait_until(
        lock, deadline, [this] { return !idle_.empty() || opened_ < limits_.mostOpen; });
    if (!freed) {
      throw StoreUnavailable("all " + std::to_string(limits_.mostOpen) +
                             " connections to the database are busy");
    }
  }
}

void ConnectionPool::GiveBack(std::unique_ptr<SqlConnection> connection) {
  if (connection->Usable()) {
    std::lock_guard lock(mutex_);
    if (idle_.size() < limits_.keepIdle) {
      idle_.push_back(std::move(connection));
      returned_.notify_one();
      return;
    }
  }
  connection.reset();
  Closed();
}

void ConnectionPool::Closed() {
  {
    std::lock_guard lock(mutex_);
    --opened_;
  }
  returned_.notify_one();
}

}  // namespace zizuvu
