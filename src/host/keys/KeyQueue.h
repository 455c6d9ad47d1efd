#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/keys/Typematic.h"
#include "platform/Keyboard.h"

namespace zizuvu {

class Machine;

// The player's keys on their way to the machine: keys pressed, their repeats
// while held, the break key and screenshots all wait here until the machine's
// next call takes them, so that they go into the keyboard buffer (and a
// recording) at one virtual time.
class KeyQueue {
 public:
  // Hears what went to the machine, e.g. to record it.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void Keys(std::uint64_t t_us, std::span<const Key> keys) = 0;
    virtual void Break(std::uint64_t t_us) = 0;
    // A screenshot asked for between the keys: taken at this point.
    virtual void Shot(Machine& machine, std::uint64_t t_us) = 0;
  };

  KeyQueue();

  // A key pressed and held by `holder` (a physical key, a button), which
  // repeats until that holder lets go; `now` is the virtual time.
  void Press(Key key, int holder, std::uint64_t now);
  // A key typed once, without a repeat.
  void Type(Key key) { pending_.push_back({Pending::Kind::Key, key}); }
  void Release(int holder) { typematic_.Release(holder); }
  // Whether `holder` holds the key that repeats.
  bool Holds(int holder) const { return typematic_.Holds(holder); }
  // The keyboard went elsewhere: held keys no longer repeat.
  void Forget() { typematic_.Clear(); }
  // Queues the repeats due by virtual time `now`.
  void Repeat(std::uint64_t now);
  std::optional<std::uint64_t> NextRepeat() const { return typematic_.NextTime(); }

  void Break() { pending_.push_back({Pending::Kind::Break, {}}); }
  void Screenshot() { pending_.push_back({Pending::Kind::Screenshot, {}}); }
  bool BreakPending() const;
  // The break key has gone to the machine.
  bool BreakDelivered() const { return breakDelivered_; }
  bool HasPending() const { return !pending_.empty(); }

  // Hands what waits to the machine, if its clock has moved past
  // `previousCall_us` (the virtual time of its previous call), so that a
  // recording's `at` lines name the very call that took the keys and a
  // replay delivers them at the same point of the game.
  void Deliver(Machine& machine, std::uint64_t previousCall_us, Listener* listener);

 private:
  struct Pending {
    enum class Kind { Key, Break, Screenshot } kind;
    Key key;
  };

  Typematic typematic_;
  std::vector<Pending> pending_;
  std::vector<Key> delivered_;
  bool breakDelivered_ = false;
};

}  // namespace zizuvu
