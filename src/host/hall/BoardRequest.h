#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace zizuvu {

// Which board (scores, full clear or a level's clears; pace and speed),
// which period and which part of it a request asks for.
struct BoardRequest {
  std::string board = "score";
  int pace = 100;
  std::string speed = "normal";
  std::string period = "all";
  int limit = 20;
  int offset = 0;

  // What names it in a cache.
  std::string Key() const;
};

// "score", "clear" or "level-N" for N 1..17: the board of times it names
// (the full clear's, the level's), none for the scores'; or, for another
// name, the score board's.
std::optional<int> TimedBoard(const std::string& board);
// Whether `board` names a board: score, clear or level-N for N 1..17.
bool IsBoardName(const std::string& board);
// The page that shows the board: /, /clear or /levels/N.
std::string BoardPath(const std::string& board);
// Its name on a page: "Score", "Full clear" or "Level N".
std::string BoardTitle(const std::string& board);

// The board a query asks for: board score|clear|level-N, pace 50..100, speed normal|fast, period
// all|month|week|day, limit
// 1..100, offset 0..100000, each optional; or, for a bad value, a message
// naming it.
std::variant<BoardRequest, std::string> ReadBoardRequest(
    const std::map<std::string, std::string>& query);

}  // namespace zizuvu
