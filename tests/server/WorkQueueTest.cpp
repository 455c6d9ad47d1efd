#include "host/service/WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace zizuvu {
namespace {

using Posted = WorkQueue::Posted;

// A job that tells when it starts and runs until released.
class HeldJob {
 public:
  WorkQueue::Job Job() {
    return {.run =
                [this] {
                  started_.set_value();
                  released_.wait();
                  finished = true;
                },
            .drop = [] {}};
  }
  bool Started() {
    return started_.get_future().wait_for(std::chrono::minutes(1)) == std::future_status::ready;
  }
  void Release() { release_.set_value(); }

  std::atomic<bool> finished{false};

 private:
  std::promise<void> started_;
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
};

// The names of the jobs run, in the order they began.
class StartOrder {
 public:
  WorkQueue::Job Job(std::string name) {
    return {.run =
                [this, name] {
                  std::lock_guard lock(mutex_);
                  names_.push_back(name);
                  if (names_.size() == expected_) all_.set_value();
                },
            .drop = [] {}};
  }
  std::vector<std::string> After(std::size_t count) {
    {
      std::lock_guard lock(mutex_);
      expected_ = count;
      if (names_.size() >= count) return names_;
    }
    EXPECT_EQ(all_.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    std::lock_guard lock(mutex_);
    return names_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> names_;
  std::size_t expected_ = 0;
  std::promise<void> all_;
};

TEST(WorkQueue, RefusesAJobWhenAsManyWaitAsMayInAllOrFromOneSender) {
  HeldJob held;
  StartOrder order;
  WorkQueue queue(1, 3, 2);
  ASSERT_EQ(queue.Post("a", held.Job()), Posted::Yes);
  ASSERT_TRUE(held.Started());
  // The one thread is held; "a" may have two waiting, all of them three.
  EXPECT_EQ(queue.Post("a", order.Job("a1")), Posted::Yes);
  EXPECT_EQ(queue.Post("a", order.Job("a2")), Posted::Yes);
  EXPECT_EQ(queue.Post("a", order.Job("a3")), Posted::SenderFull);
  EXPECT_EQ(queue.Post("b", order.Job("b1")), Posted::Yes);
  EXPECT_EQ(queue.Post("c", order.Job("c1")), Posted::Full);
  held.Release();
  EXPECT_EQ(order.After(3), (std::vector<std::string>{"b1", "a1", "a2"}));
}

TEST(WorkQueue, ANewSenderGoesFirstAndThenSendersTakeTurns) {
  HeldJob held;
  StartOrder order;
  WorkQueue queue(1, 100, 100);
  ASSERT_EQ(queue.Post("many", held.Job()), Posted::Yes);
  ASSERT_TRUE(held.Started());
  for (const char* name : {"m1", "m2", "m3", "m4", "m5"})
    ASSERT_EQ(queue.Post("many", order.Job(name)), Posted::Yes);
  ASSERT_EQ(queue.Post("one", order.Job("o1")), Posted::Yes);
  ASSERT_EQ(queue.Post("two", order.Job("t1")), Posted::Yes);
  ASSERT_EQ(queue.Post("two", order.Job("t2")), Posted::Yes);
  held.Release();
  EXPECT_EQ(order.After(8),
            (std::vector<std::string>{"o1", "t1", "m1", "t2", "m2", "m3", "m4", "m5"}));
}

TEST(WorkQueue, ASenderWithAJobRunningWaitsWhileAnotherWithNoneWaits) {
  HeldJob first, other;
  StartOrder order;
  WorkQueue queue(2, 100, 100);
  ASSERT_EQ(queue.Post("a", first.Job()), Posted::Yes);
  ASSERT_EQ(queue.Post("c", other.Job()), Posted::Yes);
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(other.Started());
  // Both threads are held; "a" was first to ask again, but has one running.
  ASSERT_EQ(queue.Post("a", order.Job("a2")), Posted::Yes);
  ASSERT_EQ(queue.Post("b", order.Job("b1")), Posted::Yes);
  other.Release();
  EXPECT_EQ(order.After(2), (std::vector<std::string>{"b1", "a2"}));
  first.Release();
}

TEST(WorkQueue, ALoneSenderHasEveryThread) {
  HeldJob one, two;
  WorkQueue queue(2, 100, 100);
  ASSERT_EQ(queue.Post("a", one.Job()), Posted::Yes);
  ASSERT_EQ(queue.Post("a", two.Job()), Posted::Yes);
  EXPECT_TRUE(one.Started());
  EXPECT_TRUE(two.Started());
  one.Release();
  two.Release();
}

TEST(WorkQueue, StopDropsTheWaitingJobsAtOnceAndLetsTheRunningOneFinish) {
  HeldJob held;
  std::atomic<int> ran{0}, dropped{0};
  auto counted = [&] { return WorkQueue::Job{.run = [&] { ++ran; }, .drop = [&] { ++dropped; }}; };
  {
    WorkQueue queue(1, 10, 10);
    ASSERT_EQ(queue.Post("a", held.Job()), Posted::Yes);
    ASSERT_TRUE(held.Started());
    ASSERT_EQ(queue.Post("a", counted()), Posted::Yes);
    ASSERT_EQ(queue.Post("b", counted()), Posted::Yes);
    queue.Stop();
    // Dropped by Stop itself, before it returns.
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(queue.Post("c", counted()), Posted::Stopped);
    EXPECT_FALSE(held.finished);
    held.Release();
  }
  EXPECT_TRUE(held.finished);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(dropped, 2);
}

TEST(WorkQueue, AJobThatThrowsIsLetGoWithAllItHoldsAndTheNextOneRuns) {
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = held;
  std::promise<bool> next;
  WorkQueue queue(1, 2, 2);
  ASSERT_EQ(
      queue.Post("a", {.run = [held = std::move(held)] { throw std::runtime_error("broken"); },
                       .drop = [] {}}),
      Posted::Yes);
  ASSERT_EQ(queue.Post("a", {.run = [&] { next.set_value(watched.expired()); }, .drop = [] {}}),
            Posted::Yes);
  auto ran = next.get_future();
  ASSERT_EQ(ran.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_TRUE(ran.get());
}

}  // namespace
}  // namespace zizuvu
