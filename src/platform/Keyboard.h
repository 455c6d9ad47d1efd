#pragma once

#include <array>
#include <cstdint>

namespace zizuvu {

// A key as the PC's keyboard service delivers it: a character, or 0 and a
// scan code for keys without one (arrows, function keys).
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;

  static constexpr Key Char(std::uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(std::uint8_t scan) { return Key{0, scan}; }
  friend bool operator==(const Key&, const Key&) = default;
};

// The keyboard buffer: like the PC's, it holds 15 keys and drops the rest.
// It also holds the break flag that Ctrl+Break sets.
class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // Returns false when the buffer was full and the key was dropped.
  bool Press(Key key);
  void PressBreak() { breakPending_ = true; }

  bool BreakPending() const { return breakPending_; }
  bool HasKey() const { return count_ > 0 || secondHalf_ != 0; }
  int Count() const { return count_; }

  // The next character: a key without one gives 0 now and its scan code on
  // the next call. Only valid when HasKey().
  std::uint8_t Take();

  // Every waiting key, second halves included, and the break flag.
  void DiscardAll();

 private:
  std::array<Key, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
  std::uint8_t secondHalf_ = 0;
  bool breakPending_ = false;
};

}  // namespace zizuvu
