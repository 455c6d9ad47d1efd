#include "host/hall/RecordsJson.h"

#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"

namespace zizuvu {

nlohmann::json RecordsJson(const BoardRequest& request, const std::vector<Record>& records) {
  nlohmann::json list = nlohmann::json::array();
  for (const Record& record : records) {
    nlohmann::json& entry = list.emplace_back(nlohmann::json::object());
    entry["name"] = record.name;
    if (record.playerId) entry["player"] = {{"id", record.playerId}, {"name", record.player}};
    entry["score"] = record.score;
    entry["level"] = record.level;
    if (record.timed) {
      entry["timeUs"] = record.timeUs;
      entry["time"] = ClearTime(record.timeUs);
    }
    entry["since"] = IsoDate(record.since);
    entry["until"] = record.until ? nlohmann::json(IsoDate(*record.until)) : nullptr;
    entry["run"] = record.run;
    entry["url"] = "/runs/" + std::to_string(record.run);
    entry["watch"] = WatchLink(record.run);
    entry["version"] = record.version;
  }
  return {{"board", request.board},    {"pace", request.pace},     {"speed", request.speed},
          {"paceNote", kDeclaredPace}, {"offset", request.offset}, {"records", list}};
}

}  // namespace zizuvu
