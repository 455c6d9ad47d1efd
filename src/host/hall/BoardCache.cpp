#include "host/hall/BoardCache.h"

namespace zizuvu {

BoardCache::BoardCache(Store& store, double checkSeconds, double periodSeconds,
                       std::size_t mostEntries)
    : store_(store),
      checkSeconds_(checkSeconds),
      periodSeconds_(periodSeconds),
      mostEntries_(mostEntries) {}

std::shared_ptr<const std::string> BoardCache::Find(const std::string& key, double nowSeconds) {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  if (found->second.moves && nowSeconds - found->second.made >= periodSeconds_) return nullptr;
  return found->second.text;
}

bool BoardCache::Due(double nowSeconds) {
  std::lock_guard lock(mutex_);
  return nowSeconds - checked_ >= checkSeconds_;
}

void BoardCache::Refresh(double nowSeconds) {
  const std::int64_t generation = store_.Generation();
  std::lock_guard lock(mutex_);
  checked_ = nowSeconds;
  if (generation != generation_) {
    generation_ = generation;
    DropAll();
  }
}

std::shared_ptr<const std::string> BoardCache::Get(const std::string& key, bool moves,
                                                   double nowSeconds,
                                                   const std::function<std::string()>& make) {
  if (Due(nowSeconds)) Refresh(nowSeconds);
  if (auto text = Find(key, nowSeconds)) return text;
  std::int64_t drops = 0;
  {
    std::lock_guard lock(mutex_);
    drops = drops_;
  }
  auto text = std::make_shared<const std::string>(make());
  std::lock_guard lock(mutex_);
  if (drops != drops_) return text;
  if (entries_.size() >= mostEntries_) entries_.clear();
  entries_[key] = Entry{text, nowSeconds, moves};
  return text;
}

void BoardCache::StoreChanged() {
  std::lock_guard lock(mutex_);
  DropAll();
  checked_ = -1e300;
}

void BoardCache::DropAll() {
  entries_.clear();
  ++drops_;
}

}  // namespace zizuvu
