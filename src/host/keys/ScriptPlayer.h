#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/keys/KeyScript.h"
#include "platform/Moment.h"

namespace zizuvu {

class Machine;

// Runs a key script alongside the game. The host calls it whenever virtual
// time moves and at every moment; it carries out the script's commands in
// order, each as soon as the one before it is done, and holds at the first
// command that waits (for a moment, or for a virtual time).
class ScriptPlayer {
 public:
  // What the host does for the commands that reach outside the machine.
  class Actions {
   public:
    virtual ~Actions() = default;
    virtual void Shot(Machine& machine, const std::string& file) = 0;
    virtual void State(Machine& machine, const std::string& file) = 0;
    // quit, or the script ran out.
    virtual void Quit(Machine& machine) = 0;
    // Keys, or the break key, have just gone into the keyboard: only those
    // it had room for.
    virtual void Typed(Machine&, std::span<const Key> /*keys*/) {}
    virtual void PressedBreak(Machine&) {}
  };

  ScriptPlayer(KeyScript script, Actions& actions);

  void OnTime(Machine& machine);
  void OnMoment(Machine& machine, Moment moment);

  bool Ended() const { return next_ > script_.commands.size(); }
  // A command still to come types a key or presses the break key.
  bool KeysToCome() const { return next_ < lastTyping_; }
  // When the script holds for a virtual time: that time.
  std::optional<std::uint64_t> WakeTime() const;
  // What the script holds for, e.g. "moment serve (script line 7)".
  std::string Waiting() const;

 private:
  void Run(Machine& machine);
  const ScriptCommand* Current() const;

  KeyScript script_;
  Actions& actions_;
  std::size_t next_ = 0;         // the command being carried out
  std::size_t lastTyping_ = 0;   // one past the last command that types; 0 when none does
  bool started_ = false;         // the current command has begun
  std::uint64_t wakeTime_ = 0;   // Sleep, At
  std::uint64_t remaining_ = 0;  // Wait
};

}  // namespace zizuvu
