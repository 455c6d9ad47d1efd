#pragma once

#include <cstdint>

namespace zizuvu {

class Machine;

// The PC speaker behind timer 2: either silent or sounding the square wave
// that a timer divisor gives. Every change is handed to the host with its time.
class Speaker {
 public:
  static constexpr std::uint32_t kTimerHz = 1193181;

  explicit Speaker(Machine& machine) : machine_(machine) {}

  // f is taken as the unsigned 16-bit value the caller's number has.
  // 18 Hz or less changes nothing: a divisor that large does not fit the timer.
  void Sound(int frequency);
  void NoSound();

  bool On() const { return on_; }
  std::uint32_t Divisor() const { return divisor_; }

  static double FrequencyOf(std::uint32_t divisor) {
    return static_cast<double>(kTimerHz) / divisor;
  }

 private:
  void Change(bool on, std::uint32_t divisor);

  Machine& machine_;
  bool on_ = false;
  std::uint32_t divisor_ = 0;
};

}  // namespace zizuvu
