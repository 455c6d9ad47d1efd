#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/output/OutputFile.h"

namespace zizuvu {

// A 16-bit mono PCM WAV file written as the samples come; the header's sizes
// are filled in on Close.
class WavWriter {
 public:
  bool Open(const std::string& path, int sampleRate);
  bool IsOpen() const { return file_.IsOpen(); }
  void Write(std::span<const std::int16_t> samples);
  bool Failed() const { return file_.Failed(); }
  const std::string& Error() const { return file_.Error(); }
  // False when anything failed; the file is then removed.
  bool Close();
  void Discard() { file_.Discard(); }

 private:
  OutputFile file_;
  std::uint64_t samples_ = 0;
  int sampleRate_ = 0;
};

}  // namespace zizuvu
