#include "host/hall/BoardRequest.h"

#include <optional>

#include "base/ParseNumber.h"
#include "host/hall/Dates.h"
#include "host/recording/EndedGames.h"

namespace zizuvu {

std::string BoardRequest::Key() const {
  return std::to_string(pace) + "/" + speed + "/" + period + "/" + std::to_string(limit) + "/" +
         std::to_string(offset);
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
  if (const auto found = query.find("speed"); found != query.end()) {
    if (!SpeedNamed(found->second)) return std::string("bad speed: normal or fast");
    request.speed = found->second;
  }
  return request;
}

}  // namespace zizuvu
