#include "host/headless/ReplayCutoff.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace zizuvu {

ReplayCutoff::ReplayCutoff(std::chrono::milliseconds grace)
    : grace_(grace), event_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ReplayCutoff::Stop() {
  // Never read: the count stays above zero, so every poll sees it.
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t wrote = write(event_.Get(), &one, sizeof one);
}

}  // namespace zizuvu
