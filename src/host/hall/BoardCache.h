#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "host/store/Store.h"

namespace zizuvu {

// Boards already written out (as JSON or as a page), kept while the store's
// generation stays the same. The generation is asked for at most once in
// `checkSeconds`; a board of a period that moves with the clock is also made
// again after `periodSeconds`. Safe to call from several threads: the store
// is never asked while the cache is locked, so that finding a board never
// waits for the database.
class BoardCache {
 public:
  explicit BoardCache(Store& store, double checkSeconds = 0.05, double periodSeconds = 60,
                      std::size_t mostEntries = 4096);

  // The text kept for `key`, or none. Asks nothing of the store.
  std::shared_ptr<const std::string> Find(const std::string& key, double nowSeconds);

  // The generation was last learned `checkSeconds` or more ago.
  bool Due(double nowSeconds);
  // Asks the store for its generation, and drops every board when it has
  // changed. Throws what the store throws.
  void Refresh(double nowSeconds);

  // The text kept for `key`, else made by `make` and kept, the generation
  // refreshed first when due. `moves`: the board's period moves with the
  // clock. Throws what `make` or the store throws.
  std::shared_ptr<const std::string> Get(const std::string& key, bool moves, double nowSeconds,
                                         const std::function<std::string()>& make);

  // This server has just changed the store: every board is dropped at once.
  void StoreChanged();

 private:
  struct Entry {
    std::shared_ptr<const std::string> text;
    double made = 0;
    bool moves = false;
  };
  // Called locked.
  void DropAll();

  Store& store_;
  double checkSeconds_;
  double periodSeconds_;
  std::size_t mostEntries_;
  std::mutex mutex_;
  std::int64_t generation_ = 0;
  // Counts the times every board was dropped: a board made across one is
  // handed out, not kept.
  std::int64_t drops_ = 0;
  double checked_ = -1e300;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zizuvu
