#include "host/service/ExportSlots.h"

#include <mutex>
#include <set>

namespace zizuvu {

struct ExportSlots::Taken {
  std::mutex mutex;
  std::set<std::string> blocks;
  std::size_t most = 0;
};

ExportSlots::ExportSlots(std::size_t most) : taken_(std::make_shared<Taken>()) {
  taken_->most = most;
}

std::shared_ptr<void> ExportSlots::Take(const std::string& block) {
  std::lock_guard lock(taken_->mutex);
  if (taken_->blocks.size() >= taken_->most || !taken_->blocks.insert(block).second) return nullptr;
  return std::shared_ptr<void>(taken_.get(), [taken = taken_, block](void*) {
    std::lock_guard letGo(taken->mutex);
    taken->blocks.erase(block);
  });
}

}  // namespace zizuvu
