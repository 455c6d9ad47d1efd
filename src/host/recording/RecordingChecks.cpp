#include "host/recording/RecordingChecks.h"

#include "base/Hex.h"
#include "base/ParseNumber.h"
#include "highscore/HighScoreRecord.h"
#include "host/recording/RecordingLines.h"

namespace zizuvu {

namespace {

constexpr int kChecksumDigits = 16;

// Reads `value` into `number` when it is a number: whether it was.
template <typename Number>
bool Read(std::string_view value, Number& number, int base = 10) {
  const std::optional<Number> read = ParseNumber<Number>(value, base);
  if (read) number = *read;
  return read.has_value();
}

}  // namespace

std::string_view ProgramVersion() {
  return ZIZUVU_VERSION;
}

std::string FormatLine() {
  return "# format " + std::to_string(kRecordingFormat) + "\n";
}

std::string StartLines(const RecordingStart& start) {
  std::string lines = "# version " + start.version + "\n";
  lines += "# seed " + std::to_string(start.seed) + "\n";
  lines += "# fps " + std::to_string(start.framesPerSecond) + "\n";
  lines += "# high-dat " + (start.highDat ? Hex(*start.highDat) : std::string("none")) + "\n";
  if (start.pace < kFullPace) lines += "# pace " + std::to_string(start.pace) + "\n";
  return lines;
}

std::string EndLines(const RecordingEnd& end) {
  return "# score " + std::to_string(end.score) + "\n# time-us " + std::to_string(end.t_us) +
         "\n# digest " + ChecksumText(end.stateChecksum) + "\n";
}

std::string ChecksumText(std::uint64_t checksum) {
  return HexNumber(checksum, kChecksumDigits);
}

RecordingChecks ReadChecks(std::string_view text) {
  RecordingStart start;
  RecordingEnd end;
  bool format = false, version = false, seed = false, fps = false, highDat = false;
  bool score = false, time = false, checksum = false;
  std::optional<int> pace;
  RecordingChecks checks;
  RecordingLines lines(text);
  while (const std::optional<RecordingLine> line = lines.Next()) {
    if (line->kind != RecordingLine::Kind::Comment) continue;
    const std::string_view name = line->name;
    const std::string_view value = line->value;
    if (name == "format") {
      if (!format) checks.format = value;
      format = true;
    } else if (name == "version") {
      start.version = value;
      version = !value.empty();
    } else if (name == "seed") {
      seed = Read(value, start.seed);
    } else if (name == "fps") {
      fps = Read(value, start.framesPerSecond) && start.framesPerSecond >= 0 &&
            start.framesPerSecond <= 100000;
    } else if (name == "high-dat") {
      start.highDat = value == "none" ? std::nullopt : ParseHex(value);
      highDat = value == "none" ||
                (start.highDat && start.highDat->size() == static_cast<std::size_t>(kHighFileSize));
    } else if (name == "pace") {
      if (!pace) pace = ParseWholeNumber(value, kSlowestPace, kFullPace - 1).value_or(kFullPace);
    } else if (name == "score") {
      score = Read(value, end.score);
    } else if (name == "time-us") {
      time = Read(value, end.t_us);
    } else if (name == "digest") {
      checksum = value.size() == kChecksumDigits && Read(value, end.stateChecksum, 16);
    }
  }
  checks.version = start.version;
  checks.pace = pace.value_or(kFullPace);
  start.pace = checks.pace;
  if (!checks.KnownFormat()) return checks;
  if (version && seed && fps && highDat) checks.start = start;
  if (score && time && checksum) checks.end = end;
  return checks;
}

}  // namespace zizuvu
