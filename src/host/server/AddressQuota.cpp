#include "host/server/AddressQuota.h"

#include <utility>

namespace zizuvu {

AddressQuota::Hold::Hold(AddressQuota* quota, std::string key, std::size_t amount)
    : quota_(quota), key_(std::move(key)), amount_(amount) {}

AddressQuota::Hold::Hold(Hold&& other) noexcept
    : quota_(std::exchange(other.quota_, nullptr)),
      key_(std::move(other.key_)),
      amount_(other.amount_) {}

AddressQuota::Hold& AddressQuota::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    Release();
    quota_ = std::exchange(other.quota_, nullptr);
    key_ = std::move(other.key_);
    amount_ = other.amount_;
  }
  return *this;
}

AddressQuota::Hold::~Hold() {
  Release();
}

void AddressQuota::Hold::Release() {
  if (quota_) std::exchange(quota_, nullptr)->Give(key_, amount_);
}

AddressQuota::AddressQuota(std::size_t total, std::size_t perAddress)
    : total_(total), perAddress_(perAddress) {}

AddressQuota::Hold AddressQuota::Take(std::string key, std::size_t amount) {
  std::lock_guard lock(mutex_);
  if (amount > total_ - held_) return {};
  if (!key.empty()) {
    std::size_t& mine = byAddress_[key];
    if (amount > perAddress_ - mine) {
      if (mine == 0) byAddress_.erase(key);
      return {};
    }
    mine += amount;
  }
  held_ += amount;
  return Hold(this, std::move(key), amount);
}

void AddressQuota::Give(const std::string& key, std::size_t amount) {
  std::lock_guard lock(mutex_);
  held_ -= amount;
  if (key.empty()) return;
  const auto found = byAddress_.find(key);
  if (found == byAddress_.end()) return;
  found->second -= amount;
  if (found->second == 0) byAddress_.erase(found);
}

std::size_t AddressQuota::Held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

std::pair<std::string, std::size_t> AddressQuota::Heaviest() const {
  std::lock_guard lock(mutex_);
  std::pair<std::string, std::size_t> heaviest;
  for (const auto& [key, held] : byAddress_)
    if (held > heaviest.second) heaviest = {key, held};
  return heaviest;
}

std::size_t AddressQuota::HeldBy(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto found = byAddress_.find(std::string(key));
  return found == byAddress_.end() ? 0 : found->second;
}

}  // namespace zizuvu
