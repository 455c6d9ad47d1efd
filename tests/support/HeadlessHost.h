#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Keyboard.h"

namespace zizuvu {

// A host without window or sound device: virtual time runs as fast as the
// machine allows and never sleeps. Keys come from the caller, each at a
// virtual time; a wait for a key with none to come moves the clock on a
// millisecond at a time until the time limit ends the run (exit_code::kGaveUp).
class HeadlessHost : public Host {
 public:
  struct SpeakerChange {
    std::uint64_t t_us;
    std::uint32_t divisor;  // 0: off
    friend bool operator==(const SpeakerChange&, const SpeakerChange&) = default;
  };

  HeadlessHost() = default;

  // Keys typed at virtual time `t_us` (at once when it has passed).
  void Type(Key key, std::uint64_t t_us = 0);
  void TypeText(std::string_view text, std::uint64_t t_us = 0);
  void PressBreak(std::uint64_t t_us = 0);

  std::uint64_t timeLimitMicroseconds = 3'600'000'000ull;
  bool recordSpeaker = true;
  std::function<void(Machine&, Moment)> onMoment;  // optional observer

  const std::string& Output() const { return output_; }
  const std::vector<SpeakerChange>& SpeakerLog() const { return speaker_; }
  int Count(Moment moment) const { return moments_[static_cast<int>(moment)]; }

  void Sync(Machine& machine) override;
  void Idle(Machine& machine) override;
  void OnMoment(Machine& machine, Moment moment) override;
  void OnSpeaker(std::uint64_t t_us, std::uint32_t divisor) override;
  void WriteStdout(std::string_view text) override { output_ += text; }

 protected:
  // Called when the time limit has passed; ends the run.
  [[noreturn]] virtual void TimeOut(Machine& machine);

 private:
  struct Pending {
    std::uint64_t t_us;
    Key key;
    bool isBreak;
  };
  void Deliver(Machine& machine);

  std::deque<Pending> pending_;
  std::string output_;
  std::vector<SpeakerChange> speaker_;
  std::array<int, kMomentCount> moments_{};
};

}  // namespace zizuvu
