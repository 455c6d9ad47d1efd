#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// Connections handed to one thread at a time, opened when none is idle; a
// connection found broken is dropped, so the next caller gets a new one.
class ConnectionPool {
 public:
  using Opener = std::function<std::unique_ptr<SqlConnection>()>;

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

  ConnectionPool(Opener open, std::size_t keepIdle) : open_(std::move(open)), keepIdle_(keepIdle) {}

  Lease Acquire();

 private:
  void GiveBack(std::unique_ptr<SqlConnection> connection);

  Opener open_;
  std::size_t keepIdle_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace zizuvu
