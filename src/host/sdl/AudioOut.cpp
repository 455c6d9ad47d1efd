#include "host/sdl/AudioOut.h"

#include <algorithm>
#include <iostream>
#include <span>

namespace zizuvu {

namespace {

constexpr std::size_t kBytesPerSample = sizeof(std::int16_t);

std::size_t SamplesFor(std::uint64_t microseconds) {
  return static_cast<std::size_t>(microseconds * SpeakerSynth::kSampleRate / 1'000'000);
}

}  // namespace

AudioOut::AudioOut(int volume, bool muted)
    : synth_(muted ? 0 : volume), volume_(volume), muted_(muted) {}

AudioOut::~AudioOut() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOut::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "zizuvu: no sound (" << SDL_GetError() << "); playing on silently\n";
    return;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = SpeakerSynth::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 256;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    std::cerr << "zizuvu: no sound (" << SDL_GetError() << "); playing on silently\n";
    return;
  }
  Queue(silence_.data(), SamplesFor(kLatencyMicroseconds));
  SDL_PauseAudioDevice(device_, 0);
}

void AudioOut::Feed(std::uint64_t t_us) {
  for (;;) {
    const std::size_t count = synth_.Render(t_us, buffer_);
    if (count == 0) return;
    if (device_ == 0) continue;
    const std::size_t queued = SDL_GetQueuedAudioSize(device_) / kBytesPerSample;
    const std::size_t target = SamplesFor(kLatencyMicroseconds);
    if (queued < target / 3) {
      // The device ran dry (a stall, or it plays faster than the wall clock):
      // put the lead back with silence rather than play each sample late.
      Queue(silence_.data(), target - queued);
    }
    std::size_t keep = count;
    if (queued > target + SamplesFor(8'000)) {
      // The device plays slower than the wall clock: leave out a sample.
      keep = count > 1 ? count - 1 : count;
    }
    Queue(buffer_.data(), keep);
  }
}

void AudioOut::Queue(const std::int16_t* samples, std::size_t count) {
  if (device_ == 0 || count == 0) return;
  while (count > 0) {
    const std::size_t part = std::min(count, silence_.size());
    SDL_QueueAudio(device_, samples, static_cast<Uint32>(part * kBytesPerSample));
    if (samples != silence_.data()) samples += part;
    count -= part;
  }
}

void AudioOut::SetPaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOut::ToggleMute() {
  muted_ = !muted_;
  synth_.SetVolume(muted_ ? 0 : volume_);
}

}  // namespace zizuvu
