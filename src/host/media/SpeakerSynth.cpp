#include "host/media/SpeakerSynth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/Speaker.h"

namespace zizuvu {

namespace {

constexpr double kFullScale = 32767.0 / 4;  // -12 dBFS
constexpr double kCutoff = 0.42;            // of the sample rate: about 20 kHz
constexpr double kDcBlockHz = 20;
constexpr double kSpeakerHz = 9000;
constexpr double kNever = std::numeric_limits<double>::infinity();

double Blackman(double x) {  // x in 0..1
  using std::numbers::pi;
  return 0.42 - 0.5 * std::cos(2 * pi * x) + 0.08 * std::cos(4 * pi * x);
}

}  // namespace

SpeakerSynth::SpeakerSynth(int volume, int sampleRate, int pace)
    : sampleRate_(sampleRate), pace_(pace), kernel_(kKernelPhases * kKernelTaps) {
  // One band-limited impulse per phase between two samples: a windowed sinc
  // centred half the kernel later, each summing to exactly one so that a
  // step settles on its full height.
  for (int p = 0; p < kKernelPhases; ++p) {
    const double f = static_cast<double>(p) / kKernelPhases;
    double sum = 0;
    for (int k = 0; k < kKernelTaps; ++k) {
      const double d = k + 1 - f;  // distance of the tap after the step
      const double x = 2 * kCutoff * (d - kKernelTaps / 2.0);
      const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = Blackman(d / (kKernelTaps + 1));
      kernel_[p * kKernelTaps + k] = sinc * w;
      sum += sinc * w;
    }
    for (int k = 0; k < kKernelTaps; ++k)
      kernel_[p * kKernelTaps + k] /= sum;
  }
  dcLeak_ = 1 - 2 * std::numbers::pi * kDcBlockHz / sampleRate_;
  lowPassCoefficient_ = 1 - std::exp(-2 * std::numbers::pi * kSpeakerHz / sampleRate_);
  changes_.reserve(1024);
  SetVolume(volume);
}

void SpeakerSynth::SetVolume(int volume) {
  gain_ = kFullScale * std::clamp(volume, 0, 100) / 100.0;
}

void SpeakerSynth::Change(std::uint64_t t_us, std::uint32_t divisor) {
  // At the full pace exactly as ever: the samples of a run do not change.
  double at = static_cast<double>(t_us) * sampleRate_ / 1e6;
  if (pace_ != kFullPace) at = at * kFullPace / pace_;
  changes_.push_back({std::max(at, static_cast<double>(rendered_)), divisor});
}

std::size_t SpeakerSynth::Render(std::uint64_t t_us, std::span<std::int16_t> out) {
  const std::uint64_t end = SamplesBefore(t_us);
  std::size_t written = 0;
  while (rendered_ < end && written < out.size())
    out[written++] = NextSample();
  if (nextChange_ == changes_.size()) {
    changes_.clear();
    nextChange_ = 0;
  }
  return written;
}

void SpeakerSynth::RenderTo(std::uint64_t t_us, std::vector<std::int16_t>& out) {
  const std::uint64_t end = SamplesBefore(t_us);
  if (end <= rendered_) return;
  const std::size_t old = out.size();
  out.resize(old + (end - rendered_));
  Render(t_us, std::span<std::int16_t>(out).subspan(old));
}

std::int16_t SpeakerSynth::NextSample() {
  // Sample n takes every step placed before time n.
  const double n = static_cast<double>(rendered_);
  for (;;) {
    const double change = nextChange_ < changes_.size() ? changes_[nextChange_].at : kNever;
    const double edge = sounding_ ? nextEdge_ : kNever;
    if (std::min(change, edge) >= n) break;
    if (edge <= change) {
      Step(edge, -level_);
      nextEdge_ += halfPeriod_;
    } else {
      Apply(changes_[nextChange_++]);
    }
  }

  const auto slot = static_cast<std::size_t>(rendered_ % ring_.size());
  integral_ += ring_[slot];
  ring_[slot] = 0;
  ++rendered_;

  const double blocked = integral_ - dcIn_ + dcLeak_ * dcOut_;
  dcIn_ = integral_;
  dcOut_ = blocked;
  lowPass_ += lowPassCoefficient_ * (blocked - lowPass_);
  const double sample = std::clamp(std::round(lowPass_ * gain_), -32768.0, 32767.0);
  return static_cast<std::int16_t>(sample);
}

void SpeakerSynth::Apply(const Pending& change) {
  const bool audible =
      change.divisor != 0 && Speaker::FrequencyOf(change.divisor) <= kHighestAudibleHz;
  if (!audible) {
    // Off, or a tone too high for the cone to follow: it rests in the middle.
    if (level_ != 0) Step(change.at, 0);
    sounding_ = false;
    return;
  }
  const double half = change.divisor * (sampleRate_ / 2.0) / Speaker::kTimerHz;
  if (!sounding_) {
    sounding_ = true;
    Step(change.at, 1);
    lastEdge_ = change.at;
  }
  // A new pitch re-times the half wave under way, counted from its last edge.
  halfPeriod_ = half;
  nextEdge_ = std::max(lastEdge_ + half, change.at);
}

void SpeakerSynth::Step(double at, double level) {
  const double delta = level - level_;
  level_ = level;
  lastEdge_ = at;
  double whole = std::floor(at);
  int phase = static_cast<int>(std::lround((at - whole) * kKernelPhases));
  if (phase == kKernelPhases) {
    phase = 0;
    whole += 1;
  }
  const auto first = static_cast<std::uint64_t>(whole) + 1;
  const double* taps = &kernel_[phase * kKernelTaps];
  for (int k = 0; k < kKernelTaps; ++k) {
    ring_[(first + k) % ring_.size()] += delta * taps[k];
  }
}

}  // namespace zizuvu
