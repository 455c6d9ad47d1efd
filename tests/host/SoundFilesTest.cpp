/*
 * Checks the two writers that turn speaker output into files: a text log with one line per divisor
 * change, and a 16-bit mono WAV. The round-trip tests open a writer on a temporary path, feed it,
 * close it, and only then read the raw bytes back and compare them. Expected lines and header
 * fields are spelled out here as literals, so a mistake in the writers cannot cancel itself out.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/headless/SpeakerLogWriter.h"
#include "host/headless/WavWriter.h"

namespace zizuvu {
namespace {

// The process id keeps test programs running at the same time from writing over each other's
// files. Within one process the id is the same, so tests must pass different names.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("zizuvu-") + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison.
std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SpeakerLog, GivesTheTimerDivisorsFrequencyToTheHundredth) {
  // Divisor 0 has no frequency and prints as "off". The others show the frequency the truncated
  // divisor really gives, not the one asked for: 1193181 / 999 truncates to 1194, and 1193181 /
  // 1194 is 999.314, hence "999.31". The largest time proves the stamp is printed as an unsigned
  // 64-bit number.
  const struct {
    std::uint64_t t_us;
    std::uint32_t divisor;
    const char* line;
  } cases[] = {
      {0, 0, "0 off"},
      {1234, 1193181 / 130, "1234 130.00"},  // divisor 9178: 130.0056 Hz
      {99, 1193181 / 999, "99 999.31"},      // divisor 1194
      {5, 1193181 / 500, "5 500.08"},        // divisor 2386: 500.0759 Hz
      {18446744073709551615ull, 1, "18446744073709551615 1193181.00"},
      {7, 1193181 / 65535, "7 66287.83"},  // divisor 18: a call for 65535 Hz
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpeakerLogLine(c.t_us, c.divisor), c.line);
}

TEST(SpeakerLog, StreamsOneLinePerChange) {
  const std::string path = TempPath("speaker.log");
  SpeakerLogWriter log;
  ASSERT_TRUE(log.Open(path));
  log.Change(10, 1193181 / 130);
  log.Change(20, 0);
  ASSERT_TRUE(log.Close());
  EXPECT_EQ(Slurp(path), "10 130.00\n20 off\n");
  std::filesystem::remove(path);
}

// Reads from the last byte down, so the byte at the lowest address ends up least significant: 80
// BB 00 00 gives 0xBB80, which is 48000. The cast to an unsigned byte stops values from 0x80 up
// being sign-extended over the higher bits. At most 4 bytes fit the result.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

TEST(Wav, HeaderDescribesSixteenBitMonoAndTheSamplesFollowLittleEndian) {
  const std::string path = TempPath("sound.wav");
  WavWriter wav;
  ASSERT_TRUE(wav.Open(path, 48000));
  std::vector<std::int16_t> samples(3000);
  // The ramp starts at -30000 and passes 32767 at i = 1697, where the cast wraps it to -32747, so
  // both signs and many different byte pairs get written.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(i * 37 - 30000);
  wav.Write(samples);
  wav.Write(std::vector<std::int16_t>{-1, 32767});
  ASSERT_TRUE(wav.Close());

  const std::string bytes = Slurp(path);
  // 3000 samples from the first Write and 2 from the second, 2 bytes each, after a 44-byte header.
  // This must be an ASSERT, because the reads below index into the string.
  ASSERT_EQ(bytes.size(), 44u + 2 * 3002);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out the tag and the size field itself, 8 bytes in all: 6048 - 8 = 6040.
  EXPECT_EQ(Le(bytes, 4, 4), 36u + 2 * 3002);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(bytes, 16, 4), 16u);
  EXPECT_EQ(Le(bytes, 20, 2), 1u);  // PCM
  EXPECT_EQ(Le(bytes, 22, 2), 1u);  // mono
  EXPECT_EQ(Le(bytes, 24, 4), 48000u);
  EXPECT_EQ(Le(bytes, 28, 4), 96000u);
  EXPECT_EQ(Le(bytes, 32, 2), 2u);
  EXPECT_EQ(Le(bytes, 34, 2), 16u);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(Le(bytes, 40, 4), 2u * 3002);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(static_cast<std::int16_t>(Le(bytes, 44 + 2 * i, 2)), samples[i]) << i;
  }
  // The second Write continues straight after the first; -1 is stored as FF FF.
  EXPECT_EQ(Le(bytes, 44 + 2 * 3000, 2), 0xFFFFu);
  EXPECT_EQ(Le(bytes, 44 + 2 * 3001, 2), 0x7FFFu);
  std::filesystem::remove(path);
}

TEST(Wav, AnEmptyRecordingIsAValidFile) {
  const std::string path = TempPath("empty.wav");
  WavWriter wav;
  ASSERT_TRUE(wav.Open(path, 48000));
  ASSERT_TRUE(wav.Close());
  const std::string bytes = Slurp(path);
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(Le(bytes, 4, 4), 36u);
  EXPECT_EQ(Le(bytes, 40, 4), 0u);
  std::filesystem::remove(path);
}

TEST(OutputFiles, AFileThatCannotBeMadeIsReported) {
  SpeakerLogWriter log;
  EXPECT_FALSE(log.Open("/nonexistent-directory/speaker.log"));
  WavWriter wav;
  EXPECT_FALSE(wav.Open("/nonexistent-directory/sound.wav", 48000));
}

}  // namespace
}  // namespace zizuvu
