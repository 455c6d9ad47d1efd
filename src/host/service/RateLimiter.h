#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zizuvu {

// A token bucket for each client address block (an IPv4 address, an IPv6
// /64: AddressBlock): `perMinute` tokens a minute, as many at most, one
// taken by each request let through, or as many as a piece of work cost,
// charged after it (into debt, if need be). An address whose bucket has
// filled up again is the same as one never seen, so it is forgotten when the
// table is full; past `mostAddresses` the fullest half gives way. Safe to
// call from several threads.
class RateLimiter {
 public:
  RateLimiter(double perMinute, std::size_t mostAddresses = 100000);

  // 0 when the request may go ahead (a token is taken), else the whole
  // seconds to wait before the next one will.
  unsigned Take(const std::string& address, double nowSeconds);
  // 0 while the address has tokens left, else the whole seconds until it
  // has again.
  unsigned Due(const std::string& address, double nowSeconds);
  // Takes `tokens`, what the address's work cost.
  void Charge(const std::string& address, double tokens, double nowSeconds);

  std::size_t AddressesHeld() const;

 private:
  struct Bucket {
    double tokens = 0;
    double updated = 0;
  };
  double TokensAt(const Bucket& bucket, double nowSeconds) const;
  // The address's bucket brought up to now; the lock must be held.
  Bucket& BucketAt(const std::string& address, double nowSeconds);
  unsigned SecondsUntil(const Bucket& bucket, double tokens) const;
  void Evict(double nowSeconds);

  double capacity_;
  double perSecond_;
  std::size_t mostAddresses_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace zizuvu
