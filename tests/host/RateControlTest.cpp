#include "host/sdl/RateControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/Resampler.h"

namespace zizuvu {
namespace {

constexpr double kRate = 48'000;
constexpr std::size_t kChunk = 256;       // what the device takes at a time
constexpr double kTargetSamples = 1'184;  // 24.7 ms queued + a chunk playing: about 30 ms
constexpr double kLowestLatencyMs = 20, kHighestLatencyMs = 40;

struct Drift {
  double perCent;
  std::string name;
};

class RateControlDrift : public ::testing::TestWithParam<Drift> {};

// Ten minutes of game time fed in the window host's rhythm while the demo
// runs (sound fed every 10 ms of a simulated wall clock, a little late) to
// a simulated device whose clock runs off ours: the queue never runs dry,
// never has to lose a sample, and the sound's delay stays within the band.
TEST_P(RateControlDrift, HoldsTheQueueForTenMinutes) {
  const double deviceRate = kRate * (1 + GetParam().perCent / 100);
  RateControl control(kTargetSamples);
  Resampler resampler;
  std::vector<std::int16_t> in, out;
  in.reserve(4096);
  out.reserve(4096);

  double queued = kTargetSamples;
  double deviceDue = 0;  // samples the device has asked for, not yet taken
  std::uint64_t rendered = 0, wall_us = 0, previous_us = 0;
  double lowestMs = 1e9, highestMs = 0;
  int dry = 0;
  for (std::uint64_t step = 1; wall_us < 600'000'000; ++step) {
    const std::uint64_t jitter = (step * 7'919) % 3'000;  // 0..3 ms late
    wall_us = step * 10'000 + jitter;
    // The device takes whole chunks as its own clock says.
    deviceDue += deviceRate * static_cast<double>(wall_us - previous_us) / 1e6;
    while (deviceDue >= kChunk) {
      deviceDue -= kChunk;
      if (queued < kChunk) ++dry;
      queued = std::max(0.0, queued - kChunk);
    }
    // The game's sound up to now, resampled at the ratio the level asks for.
    const auto upTo = static_cast<std::uint64_t>(static_cast<double>(wall_us) * kRate / 1e6);
    in.assign(upTo - rendered, 0);
    rendered = upTo;
    out.clear();
    resampler.Process(in, control.Ratio(), out);
    queued += static_cast<double>(out.size());
    control.Update(queued, wall_us - previous_us);
    previous_us = wall_us;

    const double latencyMs = (queued + kChunk) / kRate * 1000;
    lowestMs = std::min(lowestMs, latencyMs);
    highestMs = std::max(highestMs, latencyMs);
  }
  EXPECT_EQ(dry, 0);
  EXPECT_GE(lowestMs, kLowestLatencyMs);
  EXPECT_LE(highestMs, kHighestLatencyMs);
  // Settled on the drift: as many samples played as the device takes.
  EXPECT_NEAR(control.Ratio(), deviceRate / kRate, 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Device, RateControlDrift,
    ::testing::Values(Drift{-5, "FivePerCentSlow"}, Drift{-0.5, "HalfAPerCentSlow"},
                      Drift{0.5, "HalfAPerCentFast"}, Drift{5, "FivePerCentFast"}),
    [](const ::testing::TestParamInfo<Drift>& drift) { return drift.param.name; });

TEST(Resampler, PassesSamplesThroughAtRatioOne) {
  std::vector<std::int16_t> in(1'000), out;
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = static_cast<std::int16_t>((i * 7'919) % 20'000) - 10'000;
  Resampler resampler;
  resampler.Process(std::span(in).first(333), 1.0, out);
  resampler.Process(std::span(in).subspan(333), 1.0, out);
  ASSERT_GE(out.size(), 990u);
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(std::equal(out.begin() + 1, out.end(), in.begin()));
}

TEST(Resampler, MakesRatioTimesTheSamplesAndKeepsTheTone) {
  for (const double ratio : {0.95, 1.05}) {
    SCOPED_TRACE(ratio);
    std::vector<std::int16_t> in(48'000), out;
    for (std::size_t i = 0; i < in.size(); ++i)
      in[i] =
          static_cast<std::int16_t>(std::lround(8'000 * std::sin(2 * M_PI * 440 * i / 48'000.0)));
    Resampler resampler;
    for (std::size_t at = 0; at < in.size(); at += 400)
      resampler.Process(std::span(in).subspan(at, 400), ratio, out);
    EXPECT_NEAR(static_cast<double>(out.size()), 48'000 * ratio, 4);
    // The same number of cycles, spread over the new length.
    int crossings = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
      crossings += (out[i - 1] < 0) != (out[i] < 0) ? 1 : 0;
    EXPECT_NEAR(crossings / 2.0, 440, 2);
  }
}

}  // namespace
}  // namespace zizuvu
