#include "host/service/RateLimiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/service/AddressBlock.h"

namespace zizuvu {

RateLimiter::RateLimiter(double perMinute, std::size_t mostAddresses)
    : capacity_(perMinute), perSecond_(perMinute / 60.0), mostAddresses_(mostAddresses) {}

double RateLimiter::TokensAt(const Bucket& bucket, double nowSeconds) const {
  const double elapsed = std::max(0.0, nowSeconds - bucket.updated);
  return std::min(capacity_, bucket.tokens + elapsed * perSecond_);
}

RateLimiter::Bucket& RateLimiter::BucketAt(const std::string& address, double nowSeconds) {
  const std::string block = AddressBlock(address);
  auto found = buckets_.find(block);
  if (found == buckets_.end()) {
    if (buckets_.size() >= mostAddresses_) Evict(nowSeconds);
    found = buckets_.emplace(block, Bucket{capacity_, nowSeconds}).first;
  }
  Bucket& bucket = found->second;
  bucket.tokens = TokensAt(bucket, nowSeconds);
  bucket.updated = nowSeconds;
  return bucket;
}

unsigned RateLimiter::SecondsUntil(const Bucket& bucket, double tokens) const {
  return std::max(1u, static_cast<unsigned>(std::ceil((tokens - bucket.tokens) / perSecond_)));
}

unsigned RateLimiter::Take(const std::string& address, double nowSeconds) {
  std::lock_guard lock(mutex_);
  Bucket& bucket = BucketAt(address, nowSeconds);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return 0;
  }
  return SecondsUntil(bucket, 1);
}

unsigned RateLimiter::Due(const std::string& address, double nowSeconds) {
  std::lock_guard lock(mutex_);
  const Bucket& bucket = BucketAt(address, nowSeconds);
  return bucket.tokens > 0 ? 0 : SecondsUntil(bucket, 0);
}

void RateLimiter::Charge(const std::string& address, double tokens, double nowSeconds) {
  std::lock_guard lock(mutex_);
  BucketAt(address, nowSeconds).tokens -= tokens;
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
  const double cut = *middle;
  std::erase_if(buckets_,
                [&](const auto& entry) { return TokensAt(entry.second, nowSeconds) >= cut; });
}

}  // namespace zizuvu
