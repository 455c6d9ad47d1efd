#include "host/media/SpeakerSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Speaker.h"

namespace zizuvu {
namespace {

std::uint32_t DivisorFor(int hz) {
  return Speaker::kTimerHz / static_cast<std::uint32_t>(hz);
}

// A tone from `start` for `length` microseconds, rendered to `end`.
std::vector<std::int16_t> Tone(std::uint32_t divisor, std::uint64_t start, std::uint64_t length,
                               std::uint64_t end) {
  SpeakerSynth synth;
  synth.Change(start, divisor);
  synth.Change(start + length, 0);
  std::vector<std::int16_t> out;
  synth.RenderTo(end, out);
  return out;
}

int ZeroCrossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings;
}

double Energy(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (const std::int16_t s : samples)
    sum += static_cast<double>(s) * s;
  return sum;
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (const std::int16_t s : samples)
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SpeakerSynth, ToneFrequencyFollowsTheTimerDivisor) {
  for (const int hz : {97, 130, 300, 500, 999, 2000, 3200, 6500, 12000}) {
    const std::uint32_t divisor = DivisorFor(hz);
    const double exact = static_cast<double>(Speaker::kTimerHz) / divisor;
    const auto samples = Tone(divisor, 0, 2'000'000, 2'000'000);
    // One second in the middle, well clear of the switch-on.
    const int crossings = ZeroCrossings(samples, 48'000 / 2, 48'000 / 2 + 48'000);
    EXPECT_NEAR(crossings / 2.0, exact, 2.0) << hz << " Hz";
  }
}

TEST(SpeakerSynth, ShortPulseIsAClickThatGrowsWithItsWidth) {
  double previous = 0;
  for (const std::uint64_t width : {50, 100, 200, 400, 800, 1600}) {
    const auto samples = Tone(DivisorFor(97), 10'000, width, 60'000);
    const double energy = Energy(samples);
    EXPECT_GT(energy, previous * 1.5) << width << " us";
    // A soft click, not a crack: well below full scale.
    EXPECT_LT(Peak(samples), 32767 / 2) << width << " us";
    previous = energy;
  }
  EXPECT_GT(previous, 0);
}

TEST(SpeakerSynth, InaudibleTonesAreSilent) {
  for (const std::uint32_t divisor : {1u, 18u, 40u, DivisorFor(21000)}) {
    const auto samples = Tone(divisor, 1'000, 100'000, 200'000);
    EXPECT_EQ(Peak(samples), 0) << "divisor " << divisor;
  }
  // The jingle's sweep passes from inaudible settings into a note: only the note sounds.
  SpeakerSynth synth;
  synth.Change(0, DivisorFor(65416));
  synth.Change(5'000, DivisorFor(130));
  std::vector<std::int16_t> out;
  synth.RenderTo(100'000, out);
  EXPECT_EQ(Peak({out.begin(), out.begin() + 5'000 * 48 / 1000}), 0);
  EXPECT_GT(Peak(out), 1000);
}

TEST(SpeakerSynth, RendersExactlyTheSamplesBeforeTheTimeAsked) {
  struct Case {
    std::uint64_t t_us;
    std::size_t samples;
  };
  for (const Case c : {Case{0, 0}, Case{20, 0}, Case{21, 1}, Case{1'000, 48}, Case{100'000, 4'800},
                       Case{1'234'567, 59'259}, Case{2'400'000, 115'200}}) {
    SpeakerSynth synth;
    synth.Change(0, DivisorFor(130));
    std::vector<std::int16_t> out;
    synth.RenderTo(c.t_us, out);
    EXPECT_EQ(out.size(), c.samples) << c.t_us;
    EXPECT_EQ(synth.SamplesRendered(), c.samples);
  }
  // The jingle's 24 notes of 100 ms: 2.4 seconds to the sample.
  SpeakerSynth synth;
  std::vector<std::int16_t> out;
  for (int note = 0; note < 24; ++note) {
    synth.Change(note * 100'000ull, DivisorFor(130 + 2 * (note % 5)));
    synth.RenderTo((note + 1) * 100'000ull, out);
  }
  EXPECT_EQ(out.size(), 115'200u);
}

TEST(SpeakerSynth, RendersAtTheRateAskedWithTheSamePitchAndLevel) {
  // A browser's audio runs at 44100 or 48000 samples a second.
  for (const int rate : {44100, 48000}) {
    SpeakerSynth synth(100, rate);
    synth.Change(0, DivisorFor(440));
    std::vector<std::int16_t> out;
    synth.RenderTo(1'000'000, out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(rate)) << rate;
    // Half a second of a steady 440 Hz wave crosses zero 440 times.
    EXPECT_NEAR(ZeroCrossings(out, out.size() / 2, out.size()), 440, 2) << rate;
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 7000) << rate;
  }
}

TEST(SpeakerSynth, APaceStretchesTonesAndKeepsTheirPitch) {
  // 400 ms of game time: a 500 Hz tone for the first 200 ms, then silence.
  for (const int pace : {100, 80, 60, 50}) {
    SpeakerSynth synth(100, 48000, pace);
    synth.Change(0, DivisorFor(500));
    synth.Change(200'000, 0);
    std::vector<std::int16_t> out;
    synth.RenderTo(400'000, out);
    const std::size_t toneEnd = 48'000 / 5 * 100 / pace;
    ASSERT_EQ(out.size(), 2 * toneEnd) << pace;
    // The tone's middle half crosses zero at the full pace's rate.
    const std::size_t quarter = toneEnd / 4;
    const double seconds = static_cast<double>(toneEnd / 2) / 48'000;
    EXPECT_NEAR(ZeroCrossings(out, quarter, quarter + toneEnd / 2) / 2.0 / seconds, 500, 5) << pace;
    // Heard until its stretched end and not after it.
    EXPECT_GT(Peak({out.begin() + toneEnd - 200, out.begin() + toneEnd - 20}), 1000) << pace;
    EXPECT_LT(Peak({out.begin() + toneEnd + 500, out.end()}), 200) << pace;
  }
}

TEST(SpeakerSynth, RenderingInPiecesGivesTheSameSamples) {
  struct Change {
    std::uint64_t t_us;
    std::uint32_t divisor;
  };
  const std::vector<Change> changes = {{1'000, DivisorFor(500)},   {1'250, 0},
                                       {3'333, DivisorFor(999)},   {9'000, DivisorFor(130)},
                                       {9'100, DivisorFor(250)},   {9'210, DivisorFor(65416)},
                                       {12'000, DivisorFor(300)},  {12'166, DivisorFor(301)},
                                       {12'332, DivisorFor(302)},  {40'000, 0},
                                       {40'500, DivisorFor(7000)}, {41'000, 0}};
  SpeakerSynth whole;
  for (const Change& c : changes)
    whole.Change(c.t_us, c.divisor);
  std::vector<std::int16_t> all;
  whole.RenderTo(60'000, all);

  // Changes arrive as the machine makes them, with renders of odd sizes between.
  SpeakerSynth pieces;
  std::vector<std::int16_t> parts;
  std::uint64_t t = 0;
  for (const Change& c : changes) {
    for (; t + 77 < c.t_us; t += 77)
      pieces.RenderTo(t, parts);
    pieces.Change(c.t_us, c.divisor);
  }
  std::array<std::int16_t, 5> small{};
  while (pieces.SamplesRendered() < all.size()) {
    const std::size_t n = pieces.Render(60'000, small);
    parts.insert(parts.end(), small.begin(), small.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EXPECT_EQ(parts, all);
}

TEST(SpeakerSynth, LevelIsAboutMinusTwelveDecibelsAndFollowsTheVolume) {
  const auto full = Tone(DivisorFor(440), 0, 500'000, 500'000);
  const int peak = Peak(full);
  EXPECT_GT(peak, 32767 / 5);
  EXPECT_LT(peak, 32767 / 3);

  for (const int volume : {0, 25, 50}) {
    SpeakerSynth synth(volume);
    synth.Change(0, DivisorFor(440));
    std::vector<std::int16_t> out;
    synth.RenderTo(500'000, out);
    EXPECT_NEAR(Peak(out), peak * volume / 100.0, 2 + peak * 0.01) << volume;
  }
}

TEST(SpeakerSynth, HeldToneSettlesAroundZeroWithoutJumps) {
  const auto samples = Tone(DivisorFor(130), 0, 2'000'000, 2'000'000);
  // DC blocked: the mean of the last second is near zero.
  double sum = 0;
  for (std::size_t i = 48'000; i < samples.size(); ++i)
    sum += samples[i];
  EXPECT_LT(std::abs(sum / 48'000), 100);
  // Band-limited: no step from one sample to the next bigger than the wave's own swing.
  int jump = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    jump = std::max(jump, std::abs(samples[i] - samples[i - 1]));
  }
  EXPECT_LT(jump, 2 * Peak(samples) * 3 / 4);
}

}  // namespace
}  // namespace zizuvu

namespace zizuvu {
namespace {

// A tone switched on at 1 ms whose first edge falls so close before a
// sample that its phase rounds up to the next one: that edge's steps start
// two samples on, and its last tap lies a whole kernel past the sample being
// made. Until the edge's first tap, the output must be that of the switch-on
// alone (a tone too low to have an edge yet).
TEST(SpeakerSynth, EdgeRoundedUpToTheNextSampleLeavesEarlierSamplesAlone) {
  constexpr std::uint64_t kOn = 1'000;  // sample 48 exactly
  SpeakerSynth reference;
  reference.Change(kOn, 60'000);
  std::vector<std::int16_t> alone;
  reference.RenderTo(100'000, alone);

  int edgesTried = 0;
  for (std::uint32_t divisor = 100; divisor < 5'000; ++divisor) {
    const double edge = 48 + divisor * (SpeakerSynth::kDefaultSampleRate / 2.0) / Speaker::kTimerHz;
    const double fraction = edge - std::floor(edge);
    if (std::lround(fraction * SpeakerSynth::kKernelPhases) != SpeakerSynth::kKernelPhases) {
      continue;
    }
    ++edgesTried;
    SpeakerSynth synth;
    synth.Change(kOn, divisor);
    std::vector<std::int16_t> out;
    synth.RenderTo(100'000, out);
    const auto firstTap = static_cast<std::ptrdiff_t>(std::floor(edge)) + 2;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + firstTap, alone.begin()))
        << "divisor " << divisor;
  }
  EXPECT_GT(edgesTried, 3);
}

// The browser's and many devices' rate: the same sound, with the sample
// count and the pitch following the rate asked for.
TEST(SpeakerSynth, RendersAtTheSampleRateAsked) {
  for (const int rate : {44'100, 48'000}) {
    SCOPED_TRACE(rate);
    SpeakerSynth synth(100, rate);
    EXPECT_EQ(synth.SampleRate(), rate);
    synth.Change(0, DivisorFor(440));
    std::vector<std::int16_t> out;
    synth.RenderTo(1'000'000, out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(rate));
    EXPECT_NEAR(ZeroCrossings(out, out.size() / 2, out.size()) / 2.0 * 2, 440, 3);
    EXPECT_NEAR(std::sqrt(Energy(out) / out.size()), 32767.0 / 4, 32767.0 / 4 * 0.15);
  }
}

}  // namespace
}  // namespace zizuvu
