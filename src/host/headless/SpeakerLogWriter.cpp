/*
 * Formats speaker changes as text lines, one formatter serving both the log file and
 * SpeakerLogLine.
 */
#include "host/headless/SpeakerLogWriter.h"

#include <cstdio>

#include "platform/Speaker.h"

namespace zizuvu {

namespace {

int FormatLine(char* buffer, std::size_t size, std::uint64_t t_us, std::uint32_t divisor) {
  // Divisor 0 means silence and never reaches FrequencyOf.
  if (divisor == 0) {
    return std::snprintf(buffer, size, "%llu off", static_cast<unsigned long long>(t_us));
  }
  return std::snprintf(buffer, size, "%llu %.2f", static_cast<unsigned long long>(t_us),
                       Speaker::FrequencyOf(divisor));
}

}  // namespace

std::string SpeakerLogLine(std::uint64_t t_us, std::uint32_t divisor) {
  char buffer[64];
  const int length = FormatLine(buffer, sizeof buffer, t_us, divisor);
  return std::string(buffer, static_cast<std::size_t>(length));
}

void SpeakerLogWriter::Change(std::uint64_t t_us, std::uint32_t divisor) {
  char buffer[64];
  // One byte is held back for the line end, which then overwrites the terminating zero; the write
  // therefore covers length + 1 bytes.
  const int length = FormatLine(buffer, sizeof buffer - 1, t_us, divisor);
  buffer[length] = '\n';
  file_.Write({buffer, static_cast<std::size_t>(length) + 1});
}

}  // namespace zizuvu
