#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/media/SpeakerSynth.h"
#include "host/sdl/RateControl.h"
#include "host/sdl/Resampler.h"

namespace zizuvu {

// The speaker through the sound device. Sound is rendered as virtual time is
// reached and queued a short, steady time ahead of what the device plays
// (about kLatencyMicroseconds in all). The device's clock and ours drift
// apart, so the sound is resampled by a ratio that holds the queue's level
// (RateControl); only after a stall that emptied the queue is it topped up
// with silence, and only a queue far too full loses samples.
class AudioOut {
 public:
  static constexpr std::uint64_t kLatencyMicroseconds = 30'000;
  static constexpr int kChunkSamples = 256;

  // At a practice pace the speaker's tones keep their pitch and last longer.
  AudioOut(int volume, bool muted, int pace);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // Opens the device, or while muted, once the sound is turned on; without
  // one it writes a line to standard error and the game plays on silently.
  // Sound changes made before are kept and play from the start.
  void Open();
  bool IsOpen() const { return device_ != 0; }

  void Change(std::uint64_t t_us, std::uint32_t divisor) { synth_.Change(t_us, divisor); }
  // Renders and queues the sound up to virtual time t_us; `wall_us` is now.
  void Feed(std::uint64_t t_us, std::uint64_t wall_us);
  // How long the queue lasts, in microseconds (for the timing log).
  std::uint64_t Queued() const;
  void SetPaused(bool paused);
  void ToggleMute();
  bool Muted() const { return muted_; }

 private:
  void OpenDevice();
  void Queue(const std::int16_t* samples, std::size_t count);
  std::size_t SamplesFor(std::uint64_t microseconds) const;

  SpeakerSynth synth_;
  int volume_;
  bool muted_ = false;
  SDL_AudioDeviceID device_ = 0;
  bool wanted_ = false;       // Open was called
  bool started_ = false;      // the sound sub-system was started (for good or not)
  bool initialised_ = false;  // and is running, until the destructor ends it
  RateControl control_;
  Resampler resampler_;
  std::uint64_t lastFeed_us_ = 0;
  std::array<std::int16_t, 2048> rendered_{};
  std::vector<std::int16_t> resampled_;
  std::array<std::int16_t, 2048> silence_{};
};

}  // namespace zizuvu
