#include "host/server/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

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

}  // namespace
}  // namespace zizuvu
