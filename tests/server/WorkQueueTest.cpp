#include "host/server/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

namespace zizuvu {
namespace {

TEST(WorkQueue, RefusesAJobWhenAsManyWaitAsMay) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::atomic<int> done{0};
  {
    WorkQueue queue(1, 2);
    // The one thread is held by the first job; two more may wait.
    ASSERT_TRUE(queue.TryPost([&] {
      started.set_value();
      released.wait();
      ++done;
    }));
    started.get_future().wait();
    EXPECT_TRUE(queue.TryPost([&] { ++done; }));
    EXPECT_TRUE(queue.TryPost([&] { ++done; }));
    EXPECT_FALSE(queue.TryPost([&] { ++done; }));
    release.set_value();
  }
  // Every job taken ran before the queue was gone.
  EXPECT_EQ(done, 3);
}

TEST(WorkQueue, AJobThatThrowsIsLetGoWithAllItHoldsAndTheNextOneRuns) {
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = held;
  std::promise<bool> next;
  WorkQueue queue(1, 2);
  ASSERT_TRUE(queue.TryPost([held = std::move(held)] { throw std::runtime_error("broken"); }));
  ASSERT_TRUE(queue.TryPost([&] { next.set_value(watched.expired()); }));
  auto ran = next.get_future();
  ASSERT_EQ(ran.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_TRUE(ran.get());
}

}  // namespace
}  // namespace zizuvu
