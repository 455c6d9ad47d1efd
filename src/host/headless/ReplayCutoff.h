#pragma once

#include <chrono>

#include "platform/FileDescriptor.h"

namespace zizuvu {

// Cuts short the replays that run when the server stops: from Stop on, each
// replay running or started has at most `grace` more of wall-clock time.
class ReplayCutoff {
 public:
  explicit ReplayCutoff(std::chrono::milliseconds grace);

  // From any thread, any number of times.
  void Stop();
  // Readable once Stop has been called, for poll.
  int Descriptor() const { return event_.Get(); }
  std::chrono::milliseconds Grace() const { return grace_; }

 private:
  std::chrono::milliseconds grace_;
  FileDescriptor event_;
};

}  // namespace zizuvu
