#include "host/replay/ReportText.h"

#include <sstream>

#include "base/Hex.h"
#include "base/ParseNumber.h"
#include "host/recording/RecordingChecks.h"

namespace zizuvu {

namespace {

constexpr std::string_view kVersionLine = "replay ";
constexpr std::string_view kKeysLine = "keys ";
constexpr std::string_view kRecordingWord = "recording";
constexpr std::string_view kClearLine = "clear ";

// A field of the verdict line that cannot be empty or hold a space.
std::string Word(std::string_view text) {
  return text.empty() ? "-" : std::string(text);
}

// The next line of `text`, taken off it; none at its end.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  if (text.empty()) return std::nullopt;
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace

std::string WriteReport(const ReplayReport& report) {
  std::string text = report.verdict.text;
  for (char& ch : text) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  std::ostringstream out;
  out << kVersionLine << ProgramVersion() << '\n';
  out << kRecordingWord << ' ' << report.recordingSum << '\n';
  out << "verdict " << static_cast<int>(report.verdict.kind) << ' ' << Word(report.field) << ' '
      << text << '\n';
  for (const EndedGame& game : report.games) {
    out << "game " << game.score << ' ' << game.level << ' ' << game.startUs << ' ' << game.endUs
        << ' ' << SpeedName(game.speed) << ' ' << (game.name ? Hex(*game.name) : "-") << '\n';
    for (const LevelClear& clear : game.clears)
      out << kClearLine << clear.level << ' ' << clear.serveUs << ' ' << clear.brickUs << '\n';
  }
  out << kKeysLine << report.ownRecording.size() << '\n' << report.ownRecording;
  return out.str();
}

std::optional<ReplayReport> ReadReport(std::string_view text, std::string_view version) {
  ReplayReport report;
  const auto versionLine = TakeLine(text);
  if (!versionLine || ReportVersion(*versionLine) != version) return std::nullopt;
  report.version = version;
  {
    const auto sumLine = TakeLine(text);
    std::string word;
    if (!sumLine || !(std::istringstream(std::string(*sumLine)) >> word >> report.recordingSum) ||
        word != kRecordingWord) {
      return std::nullopt;
    }
  }
  const auto verdictLine = TakeLine(text);
  if (!verdictLine) return std::nullopt;
  {
    std::istringstream verdict{std::string(*verdictLine)};
    std::string word, field;
    int kind = -1;
    if (!(verdict >> word >> kind >> field) || word != "verdict" || kind < 0 ||
        kind > static_cast<int>(Verdict::Kind::Unable)) {
      return std::nullopt;
    }
    report.verdict.kind = static_cast<Verdict::Kind>(kind);
    report.field = field == "-" ? "" : field;
    verdict.get();
    std::getline(verdict, report.verdict.text);
  }
  while (const auto line = TakeLine(text)) {
    if (line->starts_with(kKeysLine)) {
      const std::string_view size = line->substr(kKeysLine.size());
      if (ParseNumber<std::size_t>(size) != text.size()) return std::nullopt;
      // A run that replayed the same always comes with its keys.
      if (text.empty() == (report.verdict.kind == Verdict::Kind::Ok)) return std::nullopt;
      report.ownRecording = text;
      return report;
    }
    std::istringstream fields{std::string(*line)};
    if (line->starts_with(kClearLine)) {
      std::string word;
      LevelClear clear;
      if (report.games.empty() ||
          !(fields >> word >> clear.level >> clear.serveUs >> clear.brickUs) || !fields.eof()) {
        return std::nullopt;
      }
      report.games.back().clears.push_back(clear);
      continue;
    }
    std::string word, speed, name;
    EndedGame game;
    if (!(fields >> word >> game.score >> game.level >> game.startUs >> game.endUs >> speed >>
          name) ||
        word != "game") {
      return std::nullopt;
    }
    const std::optional<GameSpeed> named = SpeedNamed(speed);
    if (!named) return std::nullopt;
    game.speed = *named;
    if (name != "-") {
      game.name = ParseHex(name);
      if (!game.name) return std::nullopt;
    }
    report.games.push_back(std::move(game));
  }
  return std::nullopt;
}

std::string ReportVersion(std::string_view text) {
  const std::string_view line = text.substr(0, text.find('\n'));
  if (!line.starts_with(kVersionLine)) return {};
  return std::string(line.substr(kVersionLine.size()));
}

}  // namespace zizuvu
