#include "host/service/WorkQueue.h"

#include "host/service/FaultLog.h"
#include "host/service/ServerLog.h"

namespace zizuvu {

namespace {

// A job's own faults are its own; one that lets an exception out still
// leaves the thread to the jobs after it.
void RunLogged(const std::function<void()>& job, std::string_view during) {
  try {
    job();
  } catch (...) {
    LogLine(FaultLogLine(during, std::current_exception()));
  }
}

}  // namespace

WorkQueue::WorkQueue(unsigned threads, std::size_t mostWaiting, std::size_t mostWaitingPerSender)
    : mostWaiting_(mostWaiting), mostWaitingPerSender_(mostWaitingPerSender) {
  for (unsigned i = 0; i < threads; ++i)
    threads_.emplace_back([this] { Work(); });
}

WorkQueue::~WorkQueue() {
  Stop();
  for (std::thread& thread : threads_)
    thread.join();
}

WorkQueue::Posted WorkQueue::Post(const std::string& sender, Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return Posted::Stopped;
    if (waiting_ >= mostWaiting_) return Posted::Full;
    const auto known = senders_.find(sender);
    if (known != senders_.end() && known->second.waiting.size() >= mostWaitingPerSender_)
      return Posted::SenderFull;
    const auto [entry, made] = senders_.try_emplace(sender);
    if (made) entry->second.arrived = ++events_;
    entry->second.waiting.push_back(std::move(job));
    ++waiting_;
  }
  ready_.notify_one();
  return Posted::Yes;
}

void WorkQueue::Stop() {
  std::vector<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [sender, queued] : senders_) {
      for (Job& job : queued.waiting)
        dropped.push_back(std::move(job));
      queued.waiting.clear();
    }
    std::erase_if(senders_, [](const auto& entry) { return entry.second.running == 0; });
    waiting_ = 0;
  }
  ready_.notify_all();
  for (const Job& job : dropped)
    RunLogged(job.drop, "dropping a queued job");
}

std::unordered_map<std::string, WorkQueue::Sender>::iterator WorkQueue::Next() {
  auto before = [](const Sender& a, const Sender& b) {
    if (a.running != b.running) return a.running < b.running;
    if (a.served != b.served) return a.served < b.served;
    return a.arrived < b.arrived;
  };
  auto next = senders_.end();
  for (auto sender = senders_.begin(); sender != senders_.end(); ++sender) {
    if (!sender->second.waiting.empty() &&
        (next == senders_.end() || before(sender->second, next->second)))
      next = sender;
  }
  return next;
}

void WorkQueue::Work() {
  for (;;) {
    std::string sender;
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || waiting_ > 0; });
      if (waiting_ == 0) return;
      const auto next = Next();
      sender = next->first;
      Sender& queued = next->second;
      job = std::move(queued.waiting.front());
      queued.waiting.pop_front();
      --waiting_;
      ++queued.running;
      queued.served = ++events_;
    }
    RunLogged(job.run, "in a queued job");
    std::lock_guard lock(mutex_);
    Sender& queued = senders_.at(sender);
    if (--queued.running == 0 && queued.waiting.empty()) senders_.erase(sender);
  }
}

}  // namespace zizuvu
