#include "host/recording/RecordingChecks.h"

#include <charconv>

#include "base/ParseNumber.h"
#include "game/Game.h"
#include "highscore/HighFile.h"
#include "highscore/HighScoreRecord.h"

namespace zizuvu {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// FNV-1a, 64 bits: a fixed function, the same on every build.
class Digest {
 public:
  void Add(std::uint8_t byte) {
    value_ ^= byte;
    value_ *= 0x100000001B3ULL;
  }
  void AddLittleEndian(std::uint32_t number, int bytes) {
    for (int i = 0; i < bytes; ++i)
      Add(static_cast<std::uint8_t>(number >> (8 * i)));
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ULL;
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& number, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<std::string> ParseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto high = kHexDigits.find(text[i]);
    const auto low = kHexDigits.find(text[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string Hex(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 15];
  }
  return text;
}

std::string_view ProgramVersion() {
  return ZIZUVU_VERSION;
}

std::optional<std::string> ReadHighDat(const Options& options) {
  FileService files(".");
  if (options.tableInMemory) files.KeepInMemory(std::string(kHighFileName), *options.tableInMemory);
  std::string bytes(kHighFileSize, '\0');
  const FileRead read =
      files.Read(kHighFileName, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  if (!read.found || read.status) return std::nullopt;
  bytes.resize(read.count);
  return bytes;
}

RecordingEnd EndOf(const Game& game) {
  const GameState& state = game.state;
  Digest digest;
  for (int entry = 1; entry <= 10; ++entry) {
    for (const std::uint8_t byte : state.HighScores[entry].Name)
      digest.Add(byte);
    digest.AddLittleEndian(static_cast<std::uint32_t>(state.HighScores[entry].Score), 4);
  }
  digest.AddLittleEndian(static_cast<std::uint16_t>(state.Score), 2);
  digest.AddLittleEndian(static_cast<std::uint16_t>(state.Level), 2);
  digest.AddLittleEndian(static_cast<std::uint16_t>(state.Ships), 2);
  return {state.Score, game.machine.clock.Now(), digest.Value()};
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
  std::string digest(16, '0');
  for (int i = 0; i < 16; ++i)
    digest[15 - i] = kHexDigits[(end.digest >> (4 * i)) & 15];
  return "# score " + std::to_string(end.score) + "\n# time-us " + std::to_string(end.t_us) +
         "\n# digest " + digest + "\n";
}

RecordingChecks ReadChecks(std::string_view text) {
  RecordingStart start;
  RecordingEnd end;
  bool version = false, seed = false, fps = false, highDat = false;
  bool score = false, time = false, digest = false;
  std::optional<int> pace;
  while (!text.empty()) {
    const auto lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.starts_with("# ")) continue;
    line.remove_prefix(2);
    const auto space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, space);
    const std::string_view value = line.substr(space + 1);
    if (name == "version") {
      start.version = value;
      version = !value.empty();
    } else if (name == "seed") {
      seed = ParseNumber(value, start.seed);
    } else if (name == "fps") {
      fps = ParseNumber(value, start.framesPerSecond) && start.framesPerSecond >= 0 &&
            start.framesPerSecond <= 100000;
    } else if (name == "high-dat") {
      start.highDat = value == "none" ? std::nullopt : ParseHex(value);
      highDat = value == "none" ||
                (start.highDat && start.highDat->size() == static_cast<std::size_t>(kHighFileSize));
    } else if (name == "pace") {
      if (!pace) pace = ParseWholeNumber(value, kSlowestPace, kFullPace - 1).value_or(kFullPace);
    } else if (name == "score") {
      score = ParseNumber(value, end.score);
    } else if (name == "time-us") {
      time = ParseNumber(value, end.t_us);
    } else if (name == "digest") {
      digest = value.size() == 16 && ParseNumber(value, end.digest, 16);
    }
  }
  RecordingChecks checks;
  checks.version = start.version;
  checks.pace = pace.value_or(kFullPace);
  start.pace = checks.pace;
  if (version && seed && fps && highDat) checks.start = start;
  if (score && time && digest) checks.end = end;
  return checks;
}

}  // namespace zizuvu
