#include "host/server/AddressQuota.h"

#include <algorithm>

namespace zizuvu {

AddressQuota::Hold::Hold(Hold&& other) noexcept
    : quota_(std::exchange(other.quota_, nullptr)), id_(other.id_) {}

AddressQuota::Hold& AddressQuota::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    Release();
    quota_ = std::exchange(other.quota_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

AddressQuota::Hold::~Hold() {
  Release();
}

void AddressQuota::Hold::Settle() {
  if (quota_) quota_->SettleHold(id_);
}

void AddressQuota::Hold::Release() {
  if (quota_) std::exchange(quota_, nullptr)->Give(id_);
}

AddressQuota::AddressQuota(std::size_t total, std::size_t perAddress)
    : total_(total), perAddress_(perAddress) {}

AddressQuota::Hold AddressQuota::Take(std::string key, std::size_t amount,
                                      std::function<void()> evict) {
  std::vector<std::function<void()>> evicted;
  Hold hold;
  {
    std::lock_guard lock(mutex_);
    const bool fits = key.empty() || amount <= perAddress_ - HeldLocked(key);
    if (fits && amount > total_ - held_) MakeRoomLocked(key, amount, evicted);
    if (fits && amount <= total_ - held_) {
      if (!key.empty()) byAddress_[key] += amount;
      held_ += amount;
      taken_.emplace(++lastId_, Taken{std::move(key), amount, std::move(evict)});
      hold = Hold(this, lastId_);
    }
  }
  for (const auto& tell : evicted)
    tell();
  return hold;
}

// Takes back, from the key that holds the most, its largest holds that may
// be taken back, as long as it keeps at least what `key` will hold, until
// `amount` fits; takes back nothing when it would not fit even so.
void AddressQuota::MakeRoomLocked(const std::string& key, std::size_t amount,
                                  std::vector<std::function<void()>>& evicted) {
  if (key.empty()) return;
  const auto heaviest =
      std::max_element(byAddress_.begin(), byAddress_.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (heaviest == byAddress_.end() || heaviest->first == key) return;
  std::vector<std::unordered_map<std::uint64_t, Taken>::iterator> holds;
  for (auto taken = taken_.begin(); taken != taken_.end(); ++taken)
    if (taken->second.evict && taken->second.key == heaviest->first) holds.push_back(taken);
  std::sort(holds.begin(), holds.end(),
            [](const auto& a, const auto& b) { return a->second.amount > b->second.amount; });
  const std::size_t newcomer = HeldLocked(key) + amount;
  std::size_t kept = heaviest->second, freed = 0, count = 0;
  while (amount > total_ - held_ + freed && count < holds.size() &&
         kept - holds[count]->second.amount >= newcomer) {
    kept -= holds[count]->second.amount;
    freed += holds[count]->second.amount;
    ++count;
  }
  if (amount > total_ - held_ + freed) return;
  for (std::size_t i = 0; i < count; ++i) {
    evicted.push_back(std::move(holds[i]->second.evict));
    GiveLocked(holds[i]);
  }
}

void AddressQuota::GiveLocked(std::unordered_map<std::uint64_t, Taken>::iterator taken) {
  held_ -= taken->second.amount;
  if (!taken->second.key.empty()) {
    const auto mine = byAddress_.find(taken->second.key);
    mine->second -= taken->second.amount;
    if (mine->second == 0) byAddress_.erase(mine);
  }
  taken_.erase(taken);
}

void AddressQuota::Give(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // Nothing when it was taken back already.
  if (const auto taken = taken_.find(id); taken != taken_.end()) GiveLocked(taken);
}

void AddressQuota::SettleHold(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (const auto taken = taken_.find(id); taken != taken_.end()) taken->second.evict = {};
}

std::size_t AddressQuota::HeldLocked(const std::string& key) const {
  const auto found = byAddress_.find(key);
  return found == byAddress_.end() ? 0 : found->second;
}

std::pair<std::string, std::size_t> AddressQuota::Heaviest() const {
  std::lock_guard lock(mutex_);
  std::pair<std::string, std::size_t> heaviest;
  for (const auto& [key, held] : byAddress_)
    if (held > heaviest.second) heaviest = {key, held};
  return heaviest;
}

std::size_t AddressQuota::Held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

std::size_t AddressQuota::HeldBy(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return HeldLocked(std::string(key));
}

}  // namespace zizuvu
