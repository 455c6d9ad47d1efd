#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/options/Pace.h"

namespace zizuvu {

// A recording's first line; a text without it is no recording.
inline constexpr std::string_view kRecordingHeader = "# zizuvu key recording";

// The format of the recordings this program writes and reads, on a line of its
// own, "# format N", before the check lines. A recording without the line is
// of format 1, the one recordings had before the line was written.
inline constexpr int kRecordingFormat = 1;

// What a recording says about its run in comment lines, which a key script
// skips: where the run began, before the keys, and where it ended, after them.
// A replay of the same version from the same beginning must end the same.
struct RecordingStart {
  std::string version;
  std::uint32_t seed = 0;
  int framesPerSecond = 120;
  // The table the game reads: HIGH.DAT's first 250 bytes; none when there
  // was no file.
  std::optional<std::string> highDat;
  // The practice pace the run was played at; its line is written only below
  // the full pace, so a full-pace recording reads as it always did.
  int pace = kFullPace;
};

struct RecordingEnd {
  long long score = 0;
  std::uint64_t t_us = 0;
  // The game's state at the end, its "# digest" line (StateChecksum).
  std::uint64_t stateChecksum = 0;
};

struct RecordingChecks {
  // The format as recorded; the first format's without a format line.
  std::string format = std::to_string(kRecordingFormat);
  std::string version;  // as recorded, also when the other start lines are bad
  std::optional<RecordingStart> start;
  std::optional<RecordingEnd> end;
  // The "# pace P" line's P, 50..99; the full pace without one or with
  // another value. A pace changes no replay: it is said, not checked.
  int pace = kFullPace;

  // The recording is of a format this program reads; of another, its start
  // and end are left out, as nothing else of it can be trusted.
  bool KnownFormat() const { return format == std::to_string(kRecordingFormat); }
};

// The version a recording made by this program carries.
std::string_view ProgramVersion();

// The line that names the format this program writes.
std::string FormatLine();
std::string StartLines(const RecordingStart& start);
std::string EndLines(const RecordingEnd& end);
// A state checksum as its line spells it: 16 lower-case hexadecimal digits.
std::string ChecksumText(std::uint64_t checksum);

// Reads the format and check lines back. A line that names a check but does
// not hold a good value leaves that part out, as if the line were missing;
// only the first format line counts.
RecordingChecks ReadChecks(std::string_view text);

}  // namespace zizuvu
