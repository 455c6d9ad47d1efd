#include "host/hall/ReportText.h"

#include <sstream>

#include "host/shared/RecordingChecks.h"

namespace zizuvu {

namespace {

constexpr std::string_view kVersionLine = "replay ";
constexpr std::string_view kRecordingWord = "recording";

// A field of the verdict line that cannot be empty or hold a space.
std::string Word(std::string_view text) {
  // Fields are read back by splitting at spaces, so an empty one would make the next word take its
  // place.
  return text.empty() ? "-" : std::string(text);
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
        << ' ' << (game.name ? Hex(*game.name) : "-") << '\n';
  }
  return out.str();
}

std::optional<ReplayReport> ReadReport(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  ReplayReport report;
  if (!std::getline(in, line) || ReportVersion(line) != ProgramVersion()) return std::nullopt;
  {
    std::string word;
    if (!std::getline(in, line) || !(std::istringstream(line) >> word >> report.recordingSum) ||
        word != kRecordingWord) {
      return std::nullopt;
    }
  }
  if (!std::getline(in, line)) return std::nullopt;
  {
    std::istringstream verdict(line);
    std::string word, field;
    int kind = -1;
    if (!(verdict >> word >> kind >> field) || word != "verdict" || kind < 0 ||
        kind > static_cast<int>(Verdict::Kind::NotARecording)) {
      return std::nullopt;
    }
    report.verdict.kind = static_cast<Verdict::Kind>(kind);
    report.field = field == "-" ? "" : field;
    verdict.get();
    std::getline(verdict, report.verdict.text);
  }
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word, name;
    EndedGame game;
    if (!(fields >> word >> game.score >> game.level >> game.startUs >> game.endUs >> name) ||
        word != "game") {
      return std::nullopt;
    }
    if (name != "-") {
      game.name = ParseHex(name);
      if (!game.name) return std::nullopt;
    }
    report.games.push_back(std::move(game));
  }
  return report;
}

std::string ReportVersion(std::string_view text) {
  // Works on a whole report and on a single line alike: without a line break find gives npos, and
  // substr then takes everything.
  const std::string_view line = text.substr(0, text.find('\n'));
  if (!line.starts_with(kVersionLine)) return {};
  return std::string(line.substr(kVersionLine.size()));
}

}  // namespace zizuvu
