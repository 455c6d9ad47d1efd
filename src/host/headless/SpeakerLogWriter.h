#pragma once

#include <cstdint>
#include <string>

#include "host/output/OutputFile.h"

namespace zizuvu {

// The --speaker-log file: one line per speaker change, "<t_us> <Hz>" with the
// frequency the timer divisor gives, rounded to 0.01, or "<t_us> off".
class SpeakerLogWriter {
 public:
  bool Open(const std::string& path) { return file_.Open(path); }
  bool IsOpen() const { return file_.IsOpen(); }
  void Change(std::uint64_t t_us, std::uint32_t divisor);
  bool Failed() const { return file_.Failed(); }
  const std::string& Error() const { return file_.Error(); }
  // False when anything failed; the file is then removed.
  bool Close() { return file_.Close(); }
  void Discard() { file_.Discard(); }

 private:
  OutputFile file_;
};

// One line of the log, without its line end.
std::string SpeakerLogLine(std::uint64_t t_us, std::uint32_t divisor);

}  // namespace zizuvu
