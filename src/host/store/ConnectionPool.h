#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// Connections handed to one thread at a time, opened when none is idle, at
// most so many at once; a connection found broken is dropped, so the next
// caller gets a new one.
class ConnectionPool {
 public:
  using Opener = std::function<std::unique_ptr<SqlConnection>()>;

  struct Limits {
    std::size_t keepIdle = 8;   // idle connections kept for the next callers
    std::size_t mostOpen = 32;  // idle and in use
    // How long a caller waits for a connection when as many are open as may
    // be; past it, StoreUnavailable.
    std::chrono::milliseconds wait = kStatementTime;
  };

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.GiveBack(std::move(connection_)); }
    SqlConnection& operator*() const { return *connection_; }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<SqlConnection> connection_;
  };

  ConnectionPool(Opener open, const Limits& limits) : open_(std::move(open)), limits_(limits) {}

  Lease Acquire();

 private:
  void GiveBack(std::unique_ptr<SqlConnection> connection);
  // One connection fewer is open.
  void Closed();

  Opener open_;
  Limits limits_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::size_t opened_ = 0;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace zizuvu
