#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/output/KeyRecorder.h"
#include "host/shared/Typematic.h"
#include "platform/Keyboard.h"

namespace zizuvu {

class Machine;

// The player's keys on their way to the machine: SDL's key and text events
// become the PC's keys, held keys repeat at the PC's rhythm, and everything
// waits here until the machine's next call takes it, so that it goes into
// the keyboard buffer (and the recording) at one virtual time.
class WindowInput {
 public:
  explicit WindowInput(KeyRecorder& recorder);

  // A key that is not one of the window's own shortcuts went down (`now`:
  // the virtual time, for the repeat).
  void KeyDown(const SDL_KeyboardEvent& event, std::uint64_t now);
  void KeyUp(const SDL_KeyboardEvent& event);
  void Text(const char* utf8, std::uint64_t now);
  // A key pressed and held by something else, e.g. a gamepad; `holder`
  // names it for the repeat.
  void Press(Key key, int holder, std::uint64_t now);
  void Release(int holder) { typematic_.Release(holder); }
  // The window lost the keyboard: held keys no longer repeat.
  void Forget();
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
  // replay delivers them at the same point of the game. `shoot` takes a
  // screenshot and returns the file's name.
  void Deliver(Machine& machine, std::uint64_t previousCall_us,
               const std::function<std::string(Machine&)>& shoot);

 private:
  struct Pending {
    enum class Kind { Key, Break, Screenshot } kind;
    Key key;
  };

  KeyRecorder& recorder_;
  Typematic typematic_;
  std::vector<Pending> pending_;
  std::vector<Key> delivered_;
  int awaitingText_ = -1;  // the physical key whose text is still to come
  bool breakDelivered_ = false;
};

}  // namespace zizuvu
