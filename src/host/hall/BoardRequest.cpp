#include "host/hall/BoardRequest.h"

#include <optional>

#include "base/ParseNumber.h"
#include "host/hall/Dates.h"
#include "host/recording/EndedGames.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

constexpr std::string_view kLevelBoard = "level-";

}  // namespace

std::optional<int> TimedBoard(const std::string& board) {
  if (board == "clear") return kFullClearBoard;
  if (!board.starts_with(kLevelBoard)) return std::nullopt;
  const std::string_view number = std::string_view(board).substr(kLevelBoard.size());
  const std::optional<int> level = ParseWholeNumber(number, 1, kLevelBoards);
  // One spelling for each board, so that each has one page and one cache entry.
  if (!level || std::to_string(*level) != number) return std::nullopt;
  return level;
}

bool IsBoardName(const std::string& board) {
  return board == "score" || TimedBoard(board).has_value();
}

std::string BoardPath(const std::string& board) {
  const std::optional<int> timed = TimedBoard(board);
  if (!timed) return "/";
  if (*timed == kFullClearBoard) return "/clear";
  return "/levels/" + std::to_string(*timed);
}

std::string BoardTitle(const std::string& board) {
  const std::optional<int> timed = TimedBoard(board);
  if (!timed) return "Score";
  if (*timed == kFullClearBoard) return "Full clear";
  return "Level " + std::to_string(*timed);
}

std::string BoardRequest::Key() const {
  return board + "/" + std::to_string(pace) + "/" + speed + "/" + period + "/" +
         std::to_string(limit) + "/" + std::to_string(offset);
}

std::variant<BoardRequest, std::string> ReadBoardRequest(
    const std::map<std::string, std::string>& query) {
  BoardRequest request;
  struct Number {
    const char* name;
    int* value;
    int low, high;
  };
  for (const Number& number :
       {Number{"pace", &request.pace, 50, 100}, Number{"limit", &request.limit, 1, 100},
        Number{"offset", &request.offset, 0, 100000}}) {
    const auto found = query.find(number.name);
    if (found == query.end()) continue;
    const std::optional<int> value = ParseWholeNumber(found->second, number.low, number.high);
    if (!value) {
      return std::string("bad ") + number.name + ": a whole number " + std::to_string(number.low) +
             ".." + std::to_string(number.high) + " is wanted";
    }
    *number.value = *value;
  }
  if (const auto found = query.find("period"); found != query.end()) {
    if (!PeriodNamed(found->second)) return std::string("bad period: all, month, week or day");
    request.period = found->second;
  }
  if (const auto found = query.find("board"); found != query.end()) {
    if (!IsBoardName(found->second)) return std::string("bad board: score, clear or level-1..17");
    request.board = found->second;
  }
  if (const auto found = query.find("speed"); found != query.end()) {
    if (!SpeedNamed(found->second)) return std::string("bad speed: normal or fast");
    request.speed = found->second;
  }
  return request;
}

}  // namespace zizuvu
