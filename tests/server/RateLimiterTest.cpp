#include "host/service/RateLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace zizuvu {
namespace {

TEST(RateLimiter, LetsABurstThroughThenTellsHowLongToWait) {
  RateLimiter limiter(30);  // one token every two seconds
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(limiter.Take("10.0.0.1", 100.0), 0u) << i;
  EXPECT_EQ(limiter.Take("10.0.0.1", 100.0), 2u);
  EXPECT_EQ(limiter.Take("10.0.0.1", 101.0), 1u);
  EXPECT_EQ(limiter.Take("10.0.0.1", 102.0), 0u);
  EXPECT_EQ(limiter.Take("10.0.0.1", 102.0), 2u);
}

TEST(RateLimiter, RefillsUpToTheBurstOnly) {
  RateLimiter limiter(6);
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(limiter.Take("a", 0.0), 0u);
  // An hour later the bucket holds six again, not six hundred.
  for (int i = 0; i < 6; ++i)
    ASSERT_EQ(limiter.Take("a", 3600.0), 0u) << i;
  EXPECT_EQ(limiter.Take("a", 3600.0), 10u);
}

TEST(RateLimiter, KeepsEachAddressApart) {
  RateLimiter limiter(1);
  EXPECT_EQ(limiter.Take("a", 0.0), 0u);
  EXPECT_EQ(limiter.Take("b", 0.0), 0u);
  EXPECT_EQ(limiter.Take("a", 0.0), 60u);
}

// Processor time: each piece of work is charged what it cost, after it,
// into debt if need be; the address waits until it is out of debt.
TEST(RateLimiter, ChargesWorkAfterItAndHoldsTheAddressBackWhileItOwes) {
  RateLimiter limiter(30);  // half a token a second
  EXPECT_EQ(limiter.Due("a", 0.0), 0u);
  limiter.Charge("a", 20, 0.0);
  EXPECT_EQ(limiter.Due("a", 0.0), 0u);  // ten left
  limiter.Charge("a", 25, 0.0);
  EXPECT_EQ(limiter.Due("a", 0.0), 30u);  // fifteen owed
  EXPECT_EQ(limiter.Due("a", 20.0), 10u);
  EXPECT_EQ(limiter.Due("b", 20.0), 0u);
  EXPECT_EQ(limiter.Due("a", 30.5), 0u);
  // A debt is a bucket below empty: no submission goes through while it lasts.
  limiter.Charge("a", 100, 30.5);
  EXPECT_GT(limiter.Take("a", 30.5), 0u);
}

TEST(RateLimiter, SharesABucketAcrossAnIpv6Slash64) {
  RateLimiter limiter(1);
  EXPECT_EQ(limiter.Take("2001:db8:0:1::1", 0.0), 0u);
  EXPECT_EQ(limiter.Take("2001:db8:0:1:ffff::2", 0.0), 60u);
  EXPECT_EQ(limiter.Take("2001:db8:0:2::1", 0.0), 0u);
  EXPECT_EQ(limiter.Take("::ffff:10.0.0.1", 0.0), 0u);
  EXPECT_EQ(limiter.Take("10.0.0.1", 0.0), 60u);
}

TEST(RateLimiter, HoldsNoMoreAddressesThanItMay) {
  RateLimiter limiter(2, 100);
  for (int i = 0; i < 1000; ++i) {
    limiter.Take("x" + std::to_string(i), 5.0);
    ASSERT_LE(limiter.AddressesHeld(), 100u);
  }
  // An address still drawing on its tokens is the last to be let go: the
  // newest is limited right after its burst.
  EXPECT_EQ(limiter.Take("x999", 5.0), 0u);
  EXPECT_GT(limiter.Take("x999", 5.0), 0u);
}

TEST(RateLimiter, ForgetsAnAddressWhoseBucketIsFullFirst) {
  RateLimiter limiter(60, 2);
  limiter.Take("old", 0.0);
  limiter.Take("busy", 100.0);
  for (int i = 0; i < 60; ++i)
    limiter.Take("busy", 100.0);
  limiter.Take("new", 100.0);
  // "old" has filled up again and gave way; "busy" is still limited.
  EXPECT_EQ(limiter.AddressesHeld(), 2u);
  EXPECT_GT(limiter.Take("busy", 100.0), 0u);
}

}  // namespace
}  // namespace zizuvu
