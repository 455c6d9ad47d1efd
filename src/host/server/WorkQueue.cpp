#include "host/server/WorkQueue.h"

#include "host/server/FaultLog.h"
#include "host/server/ServerLog.h"

namespace zizuvu {

WorkQueue::WorkQueue(unsigned threads, std::size_t mostWaiting) : mostWaiting_(mostWaiting) {
  for (unsigned i = 0; i < threads; ++i)
    threads_.emplace_back([this] { Work(); });
}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

bool WorkQueue::TryPost(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // Running jobs have left the queue and do not count against this limit.
    if (jobs_.size() >= mostWaiting_) return false;
    jobs_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void WorkQueue::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // A job answers for its own faults; one that lets an exception out
    // still leaves the thread to the jobs after it.
    try {
      job();
    } catch (...) {
      LogLine(FaultLogLine("in a queued job", std::current_exception()));
    }
  }
}

}  // namespace zizuvu
