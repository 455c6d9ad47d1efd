#include "host/keys/KeyQueue.h"

#include <algorithm>

#include "platform/Machine.h"

namespace zizuvu {

KeyQueue::KeyQueue() {
  pending_.reserve(64);
  delivered_.reserve(64);
}

void KeyQueue::Press(Key key, int holder, std::uint64_t now) {
  pending_.push_back({Pending::Kind::Key, key});
  typematic_.Hold(key, holder, now);
}

void KeyQueue::Repeat(std::uint64_t now) {
  while (const auto key = typematic_.Due(now))
    pending_.push_back({Pending::Kind::Key, *key});
}

bool KeyQueue::BreakPending() const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [](const Pending& pending) { return pending.kind == Pending::Kind::Break; });
}

void KeyQueue::Deliver(Machine& machine, std::uint64_t previousCall_us, Listener* listener) {
  if (pending_.empty() || machine.clock.Now() <= previousCall_us) return;
  const std::uint64_t now = machine.clock.Now();
  auto heard = [&] {
    if (listener && !delivered_.empty()) listener->Keys(now, delivered_);
    delivered_.clear();
  };
  delivered_.clear();
  for (const Pending& pending : pending_) {
    if (pending.kind == Pending::Kind::Key) {
      machine.keyboard.Press(pending.key);
      delivered_.push_back(pending.key);
      continue;
    }
    heard();
    if (pending.kind == Pending::Kind::Break) {
      if (listener) listener->Break(now);
      machine.keyboard.PressBreak();
      breakDelivered_ = true;
    } else if (listener) {
      listener->Shot(machine, now);
    }
  }
  heard();
  pending_.clear();
}

}  // namespace zizuvu
