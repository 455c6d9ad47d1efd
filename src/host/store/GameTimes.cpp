#include "host/store/GameTimes.h"

#include <string_view>

#include "base/ParseNumber.h"

namespace zizuvu {

std::string GameTimesText(const std::vector<BoardTime>& times) {
  std::string text;
  for (const BoardTime& time : times) {
    if (!text.empty()) text += ',';
    text += std::to_string(time.board) + ':' + std::to_string(time.us);
  }
  return text;
}

std::vector<BoardTime> ParseGameTimes(const std::string& text) {
  std::vector<BoardTime> times;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t colon = part.find(':');
    if (colon == std::string_view::npos) continue;
    const std::optional<int> board = ParseNumber<int>(part.substr(0, colon));
    const std::optional<std::uint64_t> us = ParseNumber<std::uint64_t>(part.substr(colon + 1));
    if (board && us && *board >= kFullClearBoard && *board <= kLevelBoards)
      times.push_back({*board, *us});
  }
  return times;
}

}  // namespace zizuvu
