/*
 * A ring buffer of waiting keys: Press adds behind the newest, Take removes the oldest.
 */
#include "platform/Keyboard.h"

namespace zizuvu {

bool Keyboard::Press(Key key) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::uint8_t Keyboard::Take() {
  if (secondHalf_ != 0) {
    const std::uint8_t scan = secondHalf_;
    secondHalf_ = 0;
    return scan;
  }
  if (count_ == 0) return 0;
  const Key key = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  // The scan code waits outside the ring, so the next Take returns it before any newer key.
  if (key.character == 0) secondHalf_ = key.scan;
  return key.character;
}

void Keyboard::DiscardAll() {
  head_ = 0;
  count_ = 0;
  secondHalf_ = 0;
  breakPending_ = false;
}

}  // namespace zizuvu
