#include "host/sdl/AudioOut.h"

#include "host/sdl/AlsaMessages.h"

#include <algorithm>
#include <iostream>
#include <span>

namespace zizuvu {

namespace {

// The part of the delay that waits in the queue; the device plays one chunk
// while the next waits.
std::uint64_t QueueMicroseconds(int rate) {
  return AudioOut::kLatencyMicroseconds -
         1'000'000ull * AudioOut::kChunkSamples / static_cast<std::uint64_t>(rate);
}

}  // namespace

AudioOut::AudioOut(int volume, bool muted, int pace)
    : synth_(muted ? 0 : volume, SpeakerSynth::kDefaultSampleRate, pace),
      volume_(volume),
      muted_(muted),
      control_(static_cast<double>(QueueMicroseconds(SpeakerSynth::kDefaultSampleRate)) *
               SpeakerSynth::kDefaultSampleRate / 1e6) {
  resampled_.reserve(8192);
}

AudioOut::~AudioOut() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  // The sub-system's threads (ALSA's device watch) end here, while the
  // window still stands: a wake-up one of them sent the window's event loop
  // must not reach a window already destroyed, which X answers with a fatal
  // BadWindow error.
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t AudioOut::SamplesFor(std::uint64_t microseconds) const {
  return static_cast<std::size_t>(microseconds * static_cast<std::uint64_t>(synth_.SampleRate()) /
                                  1'000'000);
}

void AudioOut::Open() {
  wanted_ = true;
  if (!muted_) OpenDevice();
}

void AudioOut::OpenDevice() {
  if (started_) return;
  started_ = true;
  // Devices coming and going are not this program's business; their events
  // would only wake the window's event loop from another thread.
  SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
  SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "zizuvu: no sound (" << SDL_GetError() << "); playing on silently\n";
    return;
  }
  initialised_ = true;
  // Our one line below says what went wrong, in place of ALSA's many.
  SilenceAlsaMessages();
  SDL_AudioSpec wanted{};
  wanted.freq = SpeakerSynth::kDefaultSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kChunkSamples;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    std::cerr << "zizuvu: no sound (" << SDL_GetError() << "); playing on silently\n";
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

std::uint64_t AudioOut::Queued() const {
  if (device_ == 0) return 0;
  const std::uint64_t samples = SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
  return samples * 1'000'000 / static_cast<std::uint64_t>(synth_.SampleRate());
}

void AudioOut::Feed(std::uint64_t t_us, std::uint64_t wall_us) {
  if (!wanted_) return;  // the changes wait for the first picture
  resampled_.clear();
  while (const std::size_t count = synth_.Render(t_us, rendered_)) {
    if (device_ != 0) resampler_.Process({rendered_.data(), count}, control_.Ratio(), resampled_);
  }
  if (device_ == 0) return;
  const std::size_t target = SamplesFor(QueueMicroseconds(synth_.SampleRate()));
  std::size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
  if (queued == 0 && resampled_.size() < target) {
    // The queue is empty (the device has just opened, or the machine or the
    // desktop stalled): put the lead back with silence rather than play each
    // sample late.
    Queue(silence_.data(), target - resampled_.size());
    queued = target - resampled_.size();
  }
  std::size_t keep = resampled_.size();
  if (queued > 4 * target) keep = 0;  // far behind after a stall: catch up at once
  Queue(resampled_.data(), keep);
  const std::uint64_t elapsed = lastFeed_us_ == 0 ? 0 : wall_us - std::min(wall_us, lastFeed_us_);
  control_.Update(static_cast<double>(queued + keep), elapsed);
  lastFeed_us_ = wall_us;
}

void AudioOut::Queue(const std::int16_t* samples, std::size_t count) {
  if (device_ == 0 || count == 0) return;
  while (count > 0) {
    const std::size_t part = std::min(count, silence_.size());
    if (SDL_QueueAudio(device_, samples, static_cast<Uint32>(part * sizeof(std::int16_t))) != 0) {
      // The device is gone (unplugged, or its server ended): play on silently.
      std::cerr << "zizuvu: sound stopped (" << SDL_GetError() << "); playing on silently\n";
      SDL_CloseAudioDevice(device_);
      device_ = 0;
      return;
    }
    if (samples != silence_.data()) samples += part;
    count -= part;
  }
}

void AudioOut::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  lastFeed_us_ = 0;
}

void AudioOut::ToggleMute() {
  muted_ = !muted_;
  synth_.SetVolume(muted_ ? 0 : volume_);
  if (wanted_ && !muted_) OpenDevice();
}

}  // namespace zizuvu
