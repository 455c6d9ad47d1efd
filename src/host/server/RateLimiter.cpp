#include "host/server/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/server/AddressBlock.h"

namespace zizuvu {

RateLimiter::RateLimiter(unsigned perMinute, std::size_t mostAddresses)
    : capacity_(perMinute), perSecond_(perMinute / 60.0), mostAddresses_(mostAddresses) {}

double RateLimiter::TokensAt(const Bucket& bucket, double nowSeconds) const {
  // A time earlier than the last update counts as no time passed, so it never takes tokens away.
  const double elapsed = std::max(0.0, nowSeconds - bucket.updated);
  return std::min(capacity_, bucket.tokens + elapsed * perSecond_);
}

unsigned RateLimiter::Take(const std::string& address, double nowSeconds) {
  const std::string block = AddressBlock(address);
  std::lock_guard lock(mutex_);
  auto found = buckets_.find(block);
  if (found == buckets_.end()) {
    if (buckets_.size() >= mostAddresses_) Evict(nowSeconds);
    found = buckets_.emplace(block, Bucket{capacity_, nowSeconds}).first;
  }
  Bucket& bucket = found->second;
  bucket.tokens = TokensAt(bucket, nowSeconds);
  bucket.updated = nowSeconds;
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  return static_cast<unsigned>(std::ceil((1 - bucket.tokens) / perSecond_));
}

std::size_t RateLimiter::AddressesHeld() const {
  std::lock_guard lock(mutex_);
  return buckets_.size();
}

void RateLimiter::Evict(double nowSeconds) {
  std::erase_if(buckets_,
                [&](const auto& entry) { return TokensAt(entry.second, nowSeconds) >= capacity_; });
  if (buckets_.size() < mostAddresses_) return;
  // Every address is still drawing on its tokens: the fullest buckets, the
  // least limited, go first.
  std::vector<double> tokens;
  tokens.reserve(buckets_.size());
  for (const auto& [address, bucket] : buckets_)
    tokens.push_back(TokensAt(bucket, nowSeconds));
  auto middle = tokens.begin() + tokens.size() / 2;
  std::nth_element(tokens.begin(), middle, tokens.end());
  // With tokens 0, 1, 2 and 3 the cut is 2, and two buckets go. Buckets equal to the cut go too,
  // so more than half may.
  const double cut = *middle;
  std::erase_if(buckets_,
                [&](const auto& entry) { return TokensAt(entry.second, nowSeconds) >= cut; });
}

}  // namespace zizuvu
