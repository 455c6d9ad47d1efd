/*
 * Writes 16-bit mono samples as a WAV file whose length is not known until the end. Open puts down
 * a header that claims no samples, Write appends and counts them, and Close overwrites that header
 * with the real sizes, so the output must allow writing at an offset.
 */
#include "host/headless/WavWriter.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zizuvu {

namespace {

constexpr int kHeaderSize = 44;

// WAV numbers are little-endian, whatever the machine: Put32 of 0x12345678 stores 78 56 34 12.
void Put16(char* at, std::uint32_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>(value >> 8 & 0xFF);
}

void Put32(char* at, std::uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

std::array<char, kHeaderSize> Header(int sampleRate, std::uint64_t samples) {
  // A WAV's sizes are 32-bit: a longer recording keeps its samples but its
  // header claims the most it can hold.
  const std::uint64_t most = (std::numeric_limits<std::uint32_t>::max() - 36) / 2;
  // Capping before doubling keeps 36 + dataBytes from wrapping: at most 2147483629 samples give
  // 4294967258 bytes and a RIFF size of 4294967294.
  const auto dataBytes = static_cast<std::uint32_t>(std::min(samples, most) * 2);
  std::array<char, kHeaderSize> header{};
  char* h = header.data();
  std::copy_n("RIFF", 4, h);
  Put32(h + 4, 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h + 8);
  Put32(h + 16, 16);  // format chunk size
  Put16(h + 20, 1);   // PCM
  Put16(h + 22, 1);   // mono
  Put32(h + 24, static_cast<std::uint32_t>(sampleRate));
  Put32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
  Put16(h + 32, 2);                                           // bytes per frame
  Put16(h + 34, 16);                                          // bits per sample
  std::copy_n("data", 4, h + 36);
  Put32(h + 40, dataBytes);
  return header;
}

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate) {
  samples_ = 0;
  sampleRate_ = sampleRate;
  if (!file_.Open(path)) return false;
  const auto header = Header(sampleRate_, 0);
  file_.Write({header.data(), header.size()});
  return true;
}

void WavWriter::Write(std::span<const std::int16_t> samples) {
  std::array<char, 2 * 1024> bytes;
  while (!samples.empty()) {
    // The buffer holds 1024 samples, so 2500 go out as 1024, 1024 and 452.
    const std::size_t count = std::min(samples.size(), bytes.size() / 2);
    for (std::size_t i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<char>(value & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(value >> 8);
    }
    file_.Write({bytes.data(), 2 * count});
    samples_ += count;
    samples = samples.subspan(count);
  }
}

bool WavWriter::Close() {
  // With no file open there is no header to fill in, but Close still reports an earlier failure.
  if (!file_.IsOpen()) return file_.Close();
  const auto header = Header(sampleRate_, samples_);
  file_.WriteAt(0, {header.data(), header.size()});
  return file_.Close();
}

}  // namespace zizuvu
