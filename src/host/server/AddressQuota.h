#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zizuvu {

// Something all clients share (connections, bytes of bodies being read):
// at most `total` held at once, and at most `perAddress` of it by one
// address block, so that no client can take it all from the others. Safe
// to use from several threads.
class AddressQuota {
 public:
  // What one taker holds; given back when it goes.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    ~Hold();
    explicit operator bool() const { return quota_ != nullptr; }
    // Never taken back from here on.
    void Settle();

   private:
    friend class AddressQuota;
    Hold(AddressQuota* quota, std::uint64_t id) : quota_(quota), id_(id) {}
    void Release();

    AddressQuota* quota_ = nullptr;
    std::uint64_t id_ = 0;
  };

  AddressQuota(std::size_t total, std::size_t perAddress);

  // `amount` for `key` (an AddressBlock), or an empty hold when it is more
  // than is left. An empty key is counted in the total alone: a trusted
  // proxy's, which speaks for many clients.
  //
  // A hold taken with `evict` may be taken back, while it is not settled,
  // when the total is full and a key holding less asks: from the key that
  // holds the most, as long as it keeps at least what the newcomer will
  // hold. It is then given back at once and its taker told through `evict`
  // (called outside the quota's lock, from the newcomer's thread).
  Hold Take(std::string key, std::size_t amount, std::function<void()> evict = {});

  std::size_t Held() const;
  std::size_t HeldBy(std::string_view key) const;
  // The key holding the most and how much it holds; an empty key and 0
  // when none holds any.
  std::pair<std::string, std::size_t> Heaviest() const;
  std::size_t Total() const { return total_; }
  std::size_t PerAddress() const { return perAddress_; }

 private:
  struct Taken {
    std::string key;
    std::size_t amount;
    std::function<void()> evict;  // empty: never taken back
  };

  std::size_t HeldLocked(const std::string& key) const;
  void MakeRoomLocked(const std::string& key, std::size_t amount,
                      std::vector<std::function<void()>>& evicted);
  void GiveLocked(std::unordered_map<std::uint64_t, Taken>::iterator taken);
  void Give(std::uint64_t id);
  void SettleHold(std::uint64_t id);

  const std::size_t total_;
  const std::size_t perAddress_;
  mutable std::mutex mutex_;
  std::size_t held_ = 0;
  std::uint64_t lastId_ = 0;
  std::unordered_map<std::string, std::size_t> byAddress_;
  std::unordered_map<std::uint64_t, Taken> taken_;
};

}  // namespace zizuvu
