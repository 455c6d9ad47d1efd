#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/options/Pace.h"

namespace zizuvu {

// Turns the PC speaker's timeline into sound: 48000 samples a second (or
// another rate the device asks for), 16-bit mono. It is fed the speaker's changes as the machine
// makes them (virtual time in microseconds, timer divisor or 0 for off) and asked for the samples
// up to a virtual time. Every edge of the square wave, and every switch on or
// off, is placed at its exact time between samples as a band-limited step, so
// a tone of a few hundred microseconds comes out as a soft click and high
// tones do not alias into whistles. Pure and deterministic: rendering in
// pieces gives the same samples as rendering at once. At a practice pace
// the timeline is stretched as game time is: a tone keeps its pitch and
// lasts longer.
class SpeakerSynth {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr double kHighestAudibleHz = 20000;
  static constexpr int kKernelTaps = 16;
  static constexpr int kKernelPhases = 256;

  explicit SpeakerSynth(int volume = 100, int sampleRate = kDefaultSampleRate,
                        int pace = kFullPace);

  int SampleRate() const { return sampleRate_; }

  // 0..100; the full volume puts the square wave at about -12 dBFS.
  void SetVolume(int volume);

  // The speaker changed at virtual time t_us: a timer divisor, or 0 for off.
  // Times must not go back; a change before the rendered time counts as now.
  void Change(std::uint64_t t_us, std::uint32_t divisor);

  // Samples up to virtual time t_us: sample n stands for n / SampleRate() seconds
  // of real time, which at a pace P is n / SampleRate() * P / 100 of game time
  // (heard a fixed kKernelTaps / 2 samples later, the steps' own delay).
  // Writes at most out.size() samples and returns how many it wrote.
  std::size_t Render(std::uint64_t t_us, std::span<std::int16_t> out);
  // The same, appending every sample up to t_us.
  void RenderTo(std::uint64_t t_us, std::vector<std::int16_t>& out);

  // How many samples lie before virtual time t_us.
  std::uint64_t SamplesBefore(std::uint64_t t_us) const {
    return t_us * static_cast<std::uint64_t>(sampleRate_) * kFullPace /
           (static_cast<std::uint64_t>(pace_) * 1'000'000);
  }
  std::uint64_t SamplesRendered() const { return rendered_; }

 private:
  struct Pending {
    double at;  // in samples
    std::uint32_t divisor;
  };

  std::int16_t NextSample();
  void Apply(const Pending& change);
  void Step(double at, double level);

  int sampleRate_;
  int pace_;
  std::vector<double> kernel_;  // kKernelPhases rows of kKernelTaps
  std::vector<Pending> changes_;
  std::size_t nextChange_ = 0;

  // The wave: its level now (-1, 0 or +1), and while it sounds, the time of
  // its next edge and the half period it runs with.
  double level_ = 0;
  bool sounding_ = false;
  double lastEdge_ = 0;
  double nextEdge_ = 0;
  double halfPeriod_ = 0;

  // Steps already placed but not yet summed into the output, by sample. A
  // step placed while sample n is made reaches at most n + kKernelTaps (its
  // phase rounded up to the next sample), so the ring holds one slot more
  // than the kernel and never adds into the slot being read.
  std::array<double, kKernelTaps + 1> ring_{};
  double integral_ = 0;
  std::uint64_t rendered_ = 0;

  // The speaker: a DC-blocking leak and a gentle low-pass.
  double dcLeak_ = 0, lowPassCoefficient_ = 0;
  double dcIn_ = 0, dcOut_ = 0, lowPass_ = 0;
  double gain_ = 0;
};

}  // namespace zizuvu
