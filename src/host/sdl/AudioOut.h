#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "host/SpeakerSynth.h"

namespace zizuvu {

// The speaker through the sound device. Sound is rendered as virtual time is
// reached and queued a fixed short time ahead of what the device plays, so
// what is heard follows the game by at most kLatencyMicroseconds. When the
// device's clock and the wall clock drift apart, a sample now and then is
// left out or the queue is topped up with silence.
class AudioOut {
 public:
  static constexpr std::uint64_t kLatencyMicroseconds = 30'000;

  AudioOut(int volume, bool muted);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens the device; without one it writes a line to standard error and
  // the game plays on silently.
  void Open();
  bool IsOpen() const { return device_ != 0; }

  void Change(std::uint64_t t_us, std::uint32_t divisor) { synth_.Change(t_us, divisor); }
  // Renders and queues the sound up to virtual time t_us.
  void Feed(std::uint64_t t_us);
  void SetPaused(bool paused);
  void ToggleMute();
  bool Muted() const { return muted_; }

 private:
  void Queue(const std::int16_t* samples, std::size_t count);

  SpeakerSynth synth_;
  int volume_;
  bool muted_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::array<std::int16_t, 2048> buffer_{};
  std::array<std::int16_t, 2048> silence_{};
};

}  // namespace zizuvu
