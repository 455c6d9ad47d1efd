#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zizuvu {

// Threads that run jobs in the order given, with room for only so many
// waiting: a server answers "try later" rather than queue without end. A job
// that throws is logged and let go, what it holds with it.
class WorkQueue {
 public:
  WorkQueue(unsigned threads, std::size_t mostWaiting);
  // Runs every job already taken, then joins the threads.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // False, and the job dropped, when as many jobs wait as may.
  bool TryPost(std::function<void()> job);

 private:
  void Work();

  std::size_t mostWaiting_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zizuvu
