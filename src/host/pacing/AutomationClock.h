#pragma once

#include <cstdint>

namespace zizuvu {

class Machine;
class ScriptPlayer;

// Virtual time for runs where only a key script types: it runs as fast as
// the machine allows, jumps ahead to the script's next time when the program
// waits for a key, and gives up (exit_code::kGaveUp) after the time limit,
// or at once when the program waits for a key that the script will never
// type. The automation host and the page's fast mode run on it.
class AutomationClock {
 public:
  // `player` may be null: then nothing is typed.
  AutomationClock(double maxSeconds, ScriptPlayer* player);

  // The script's turn at the machine's time.
  void Tick(Machine& machine);
  // Gives up when the machine's time is past the limit.
  void CheckLimit(const Machine& machine) const;
  // The program waits for a key: on to the time the script next acts, or
  // give up when it never will.
  void SkipToScript(Machine& machine) const;

 private:
  [[noreturn]] void GiveUp(const Machine& machine, bool keyNeverComes) const;

  double maxSeconds_;
  std::uint64_t limit_us_;
  ScriptPlayer* player_;
};

}  // namespace zizuvu
