#include "host/recording/RecordingIdentity.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "host/recording/RecordingLines.h"

namespace zizuvu {

namespace {

struct AtLine {
  std::size_t offset;  // in the identity's text
  std::uint64_t at_us;
};

}  // namespace

IdentityText IdentityTextOf(std::string_view recording, const std::vector<EndedGame>& games) {
  IdentityText identity;
  std::string& text = identity.text;
  text.reserve(recording.size());
  std::vector<AtLine> ats;
  bool afterKeys = false;
  RecordingLines lines(recording);
  while (const std::optional<RecordingLine> line = lines.Next()) {
    const bool keys = line->kind == RecordingLine::Kind::Keys;
    if (line->kind == RecordingLine::Kind::Comment && line->name == "format") continue;
    if (line->kind == RecordingLine::Kind::At) ats.push_back({text.size(), line->at_us});
    if (keys && afterKeys) {
      text.back() = ' ';
      text += line->value;
    } else {
      text += line->text;
    }
    text += '\n';
    afterKeys = keys;
  }

  // Each game in the order of its end, the at lines read on from the last
  // game's cut.
  std::vector<std::size_t> byEnd(games.size());
  std::iota(byEnd.begin(), byEnd.end(), std::size_t{0});
  std::stable_sort(byEnd.begin(), byEnd.end(),
                   [&](std::size_t a, std::size_t b) { return games[a].endUs < games[b].endUs; });
  auto at = ats.begin();
  for (const std::size_t index : byEnd) {
    at = std::find_if(at, ats.end(), [&](const AtLine& a) { return a.at_us > games[index].endUs; });
    identity.gameEnds.push_back({index, at == ats.end() ? text.size() : at->offset});
  }
  return identity;
}

}  // namespace zizuvu
