#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/options/Options.h"
#include "host/options/Pace.h"

namespace zizuvu {

struct Game;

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
  std::uint64_t digest = 0;  // of the high-score table, score, level and ships
};

struct RecordingChecks {
  std::string version;  // as recorded, also when the other start lines are bad
  std::optional<RecordingStart> start;
  std::optional<RecordingEnd> end;
  // The "# pace P" line's P, 50..99; the full pace without one or with
  // another value. A pace changes no replay: it is said, not checked.
  int pace = kFullPace;
};

// The version a recording made by this program carries.
std::string_view ProgramVersion();

// HIGH.DAT's table as the run's game will read it, the file's first 250
// bytes: the one the run plays in memory, else the one in the current
// directory, found as the game finds it.
std::optional<std::string> ReadHighDat(const Options& options);

RecordingEnd EndOf(const Game& game);

std::string StartLines(const RecordingStart& start);
// Bytes as lower-case hexadecimal digits, two a byte, as the high-dat line has them.
std::string Hex(std::string_view bytes);
// The bytes such digits spell; none when they spell none.
std::optional<std::string> ParseHex(std::string_view text);
std::string EndLines(const RecordingEnd& end);

// Reads the check lines back. A line that names a check but does not hold a
// good value leaves that part out, as if the line were missing.
RecordingChecks ReadChecks(std::string_view text);

}  // namespace zizuvu
