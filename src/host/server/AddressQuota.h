#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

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

   private:
    friend class AddressQuota;
    Hold(AddressQuota* quota, std::string key, std::size_t amount);
    void Release();

    AddressQuota* quota_ = nullptr;
    std::string key_;
    std::size_t amount_ = 0;
  };

  AddressQuota(std::size_t total, std::size_t perAddress);

  // `amount` for `key` (an AddressBlock), or an empty hold when it is more
  // than is left. An empty key is counted in the total alone: a trusted
  // proxy's, which speaks for many clients.
  Hold Take(std::string key, std::size_t amount);

  std::size_t Held() const;
  std::size_t HeldBy(std::string_view key) const;
  // The key holding the most and how much it holds; an empty key and 0
  // when none holds any.
  std::pair<std::string, std::size_t> Heaviest() const;
  std::size_t Total() const { return total_; }
  std::size_t PerAddress() const { return perAddress_; }

 private:
  void Give(const std::string& key, std::size_t amount);

  const std::size_t total_;
  const std::size_t perAddress_;
  mutable std::mutex mutex_;
  std::size_t held_ = 0;
  std::unordered_map<std::string, std::size_t> byAddress_;
};

}  // namespace zizuvu
