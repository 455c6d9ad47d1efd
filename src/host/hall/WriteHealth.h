#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace zizuvu {

// Whether the hall can write where it must: the replays' scratch space and
// the database. The scratch space is tried when asked, at most once a
// second; the database is only written by submissions, so a failed write is
// remembered until one succeeds, or for a while when none is tried.
class WriteHealth {
 public:
  // Whether the scratch space can be written now.
  using Probe = std::function<bool()>;
  explicit WriteHealth(Probe probe);

  void StoreFailed(double now);
  void StoreWrote();
  // The scratch space failed a replay; tried again at the next question.
  void ScratchFailed();

  // What cannot be written at `now` (steady seconds), in words for anyone
  // who asks; none when all can.
  std::optional<std::string> Problem(double now);

 private:
  Probe probe_;
  std::mutex mutex_;
  bool scratchWritable_ = true;
  bool probed_ = false;
  double probedAt_ = 0;
  bool storeFailing_ = false;
  double storeFailedAt_ = 0;
};

}  // namespace zizuvu
