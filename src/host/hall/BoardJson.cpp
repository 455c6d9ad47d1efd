#include "host/hall/BoardJson.h"

#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"

namespace zizuvu {

nlohmann::json BoardJson(const BoardRequest& request, const Board& board, std::int64_t since) {
  const bool timed = TimedBoard(request.board).has_value();
  nlohmann::json entries = nlohmann::json::array();
  for (const BoardEntry& entry : board.entries) {
    nlohmann::json& added = entries.emplace_back(nlohmann::json{{"rank", entry.rank},
                                                                {"name", entry.name},
                                                                {"score", entry.score},
                                                                {"level", entry.level},
                                                                {"date", IsoDate(entry.received)},
                                                                {"run", entry.run},
                                                                {"version", entry.version},
                                                                {"watch", WatchLink(entry.run)}});
    if (entry.player) added["player"] = {{"id", entry.player->id}, {"name", entry.player->name}};
    if (timed) {
      added["timeUs"] = entry.timeUs;
      added["time"] = ClearTime(entry.timeUs);
    }
  }
  return {
      {"board", request.board},
      {"pace", request.pace},
      {"speed", request.speed},
      {"period", request.period},
      {"since", request.period == "all" ? nlohmann::json(nullptr) : nlohmann::json(IsoDate(since))},
      {"paceNote", kDeclaredPace},
      {"offset", request.offset},
      {"total", board.total},
      {"entries", entries}};
}

}  // namespace zizuvu
