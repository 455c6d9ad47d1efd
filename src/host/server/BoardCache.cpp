/*
 * Keeps finished board texts by key and drops them all when the store's generation moves. Get
 * looks under the mutex, makes a missing text without it, and locks again to keep it.
 */
#include "host/server/BoardCache.h"

namespace zizuvu {

BoardCache::BoardCache(Store& store, double checkSeconds, double periodSeconds,
                       std::size_t mostEntries)
    : store_(store),
      checkSeconds_(checkSeconds),
      periodSeconds_(periodSeconds),
      mostEntries_(mostEntries) {}

// Needs mutex_ held. If the store throws, checked_ is unchanged and the next call asks again.
void BoardCache::CheckGeneration(double nowSeconds) {
  if (nowSeconds - checked_ < checkSeconds_) return;
  const std::int64_t generation = store_.Generation();
  checked_ = nowSeconds;
  if (generation != generation_) {
    generation_ = generation;
    entries_.clear();
  }
}

std::shared_ptr<const std::string> BoardCache::Get(const std::string& key, bool moves,
                                                   double nowSeconds,
                                                   const std::function<std::string()>& make) {
  std::int64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    CheckGeneration(nowSeconds);
    generation = generation_;
    const auto found = entries_.find(key);
    if (found != entries_.end() &&
        (!found->second.moves || nowSeconds - found->second.made < periodSeconds_)) {
      return found->second.text;
    }
  }
  // Made unlocked, so a slow board holds up no others; two callers may both make the same one.
  auto text = std::make_shared<const std::string>(make());
  std::lock_guard lock(mutex_);
  // A board made while the store changed under it is handed out, not kept.
  if (generation != generation_) return text;
  // A full cache is emptied at once, even when `key` is already in it.
  if (entries_.size() >= mostEntries_) entries_.clear();
  entries_[key] = Entry{text, nowSeconds, moves};
  return text;
}

void BoardCache::StoreChanged() {
  std::lock_guard lock(mutex_);
  checked_ = -1e300;
}

}  // namespace zizuvu
