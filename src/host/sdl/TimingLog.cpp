/*
 * Appends one text line per event to an optional log, whose null file pointer turns each call into
 * a no-op.
 */
#include "host/sdl/TimingLog.h"

#include <cinttypes>
#include <cstdlib>

namespace zizuvu {

TimingLog::TimingLog() {
  const char* path = std::getenv("ZIZUVU_TIMING_LOG");
  // Mode "w" empties an earlier log. If the open fails, file_ stays null and nothing is logged.
  if (path && *path) file_ = std::fopen(path, "w");
}

TimingLog::~TimingLog() {
  if (file_) std::fclose(file_);
}

void TimingLog::Key(std::uint64_t wall_us) {
  if (file_) std::fprintf(file_, "key %" PRIu64 "\n", wall_us);
}

void TimingLog::Present(std::uint64_t wall_us, std::uint64_t frames) {
  if (file_) std::fprintf(file_, "present %" PRIu64 " %" PRIu64 "\n", wall_us, frames);
}

void TimingLog::Audio(std::uint64_t wall_us, std::uint64_t queued_us) {
  if (file_) std::fprintf(file_, "audio %" PRIu64 " %" PRIu64 "\n", wall_us, queued_us);
}

}  // namespace zizuvu
