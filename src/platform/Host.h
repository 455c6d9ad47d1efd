#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Moment.h"

namespace zizuvu {

class Machine;

// What the machine needs from the outside world. The game never sees a host:
// it calls the services, and the services call the host at the few points
// where time may pass or a key may arrive.
class Host {
 public:
  virtual ~Host() = default;

  // Virtual time has moved on (a Delay, a pacing point). A window host keeps
  // the wall clock in step and shows the screen; a script host runs its script.
  virtual void Sync(Machine&) {}

  // The game waits for a key and none is waiting. The host must make progress:
  // deliver a key, press the break key, advance the clock, or end the run.
  virtual void Idle(Machine& machine) = 0;

  virtual void OnMoment(Machine&, Moment) {}

  // The speaker changed at virtual time `t_us`: timer divisor, or 0 for off.
  virtual void OnSpeaker(std::uint64_t /*t_us*/, std::uint32_t /*divisor*/) {}

  // Text the program writes to its standard output as it ends.
  virtual void WriteStdout(std::string_view text) = 0;
};

}  // namespace zizuvu
