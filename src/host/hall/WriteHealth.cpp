#include "host/hall/WriteHealth.h"

#include <utility>

namespace zizuvu {

namespace {

constexpr double kProbeEvery = 1;
// A database that refused a write is taken as failing for this long after,
// also when no write is tried since.
constexpr double kStoreRemembered = 60;

}  // namespace

WriteHealth::WriteHealth(Probe probe) : probe_(std::move(probe)) {}

void WriteHealth::StoreFailed(double now) {
  std::lock_guard lock(mutex_);
  storeFailing_ = true;
  storeFailedAt_ = now;
}

void WriteHealth::StoreWrote() {
  std::lock_guard lock(mutex_);
  storeFailing_ = false;
}

void WriteHealth::ScratchFailed() {
  std::lock_guard lock(mutex_);
  probed_ = false;
}

std::optional<std::string> WriteHealth::Problem(double now) {
  std::lock_guard lock(mutex_);
  if (!probed_ || now - probedAt_ >= kProbeEvery) {
    scratchWritable_ = probe_();
    probedAt_ = now;
    probed_ = true;
  }
  if (!scratchWritable_) return "the replays' scratch space cannot be written";
  if (storeFailing_ && now - storeFailedAt_ < kStoreRemembered)
    return "the database refuses writes";
  return std::nullopt;
}

}  // namespace zizuvu
