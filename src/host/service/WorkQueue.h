#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zizuvu {

// Threads that run the jobs of many senders, fairly: the next job is the
// oldest of the waiting sender with the fewest jobs running, and among
// those of the one served least lately (one never served first). So while
// others wait no sender has a second job running, and a new sender's job
// is the next to start however many one sender has waiting. There is room for only so many waiting,
// and for only so many of one sender: a server answers "try later" rather than queue without end. A
// job that throws is logged and let go, what it holds with it.
class WorkQueue {
 public:
  struct Job {
    std::function<void()> run;
    std::function<void()> drop;  // instead of run, when the queue stops first
  };
  enum class Posted { Yes, Full, SenderFull, Stopped };

  WorkQueue(unsigned threads, std::size_t mostWaiting, std::size_t mostWaitingPerSender);
  // Stops, and joins the threads once their jobs are done.
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // Anything but Yes, and the job dropped without a call, when it cannot wait.
  Posted Post(const std::string& sender, Job job);
  // Takes no job more and drops every one waiting, on this thread; the jobs
  // running go on.
  void Stop();

 private:
  struct Sender {
    std::deque<Job> waiting;
    unsigned running = 0;
    std::uint64_t arrived = 0;  // when it came, on the queue's count of events
    std::uint64_t served = 0;   // when a job of its last began; 0 for never
  };
  void Work();
  // The sender whose job is next; none waits when it is senders_.end().
  std::unordered_map<std::string, Sender>::iterator Next();

  std::size_t mostWaiting_;
  std::size_t mostWaitingPerSender_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::unordered_map<std::string, Sender> senders_;  // those with jobs waiting or running
  std::size_t waiting_ = 0;
  std::uint64_t events_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zizuvu
