#pragma once

#include <map>
#include <string>
#include <variant>

namespace zizuvu {

// Which board (pace and speed), which period and which part of it a
// request asks for.
struct BoardRequest {
  int pace = 100;
  std::string speed = "normal";
  std::string period = "all";
  int limit = 20;
  int offset = 0;

  // What names it in a cache.
  std::string Key() const;
};

// The board a query asks for: pace 50..100, speed normal|fast, period
// all|month|week|day, limit
// 1..100, offset 0..100000, each optional; or, for a bad value, a message
// naming it.
std::variant<BoardRequest, std::string> ReadBoardRequest(
    const std::map<std::string, std::string>& query);

}  // namespace zizuvu
