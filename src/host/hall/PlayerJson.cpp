#include "host/hall/PlayerJson.h"

#include "host/hall/ClearTime.h"
#include "host/hall/Dates.h"
#include "host/hall/RunJson.h"
#include "host/hall/StoredSpeed.h"

namespace zizuvu {

std::string BestBoardName(const PersonalBest& best) {
  if (best.board == kScoreBoard) return "score";
  if (best.board == kFullClearBoard) return "clear";
  return "level-" + std::to_string(best.board);
}

nlohmann::json PlayerJson(const PlayerRef& player, const std::vector<PlayerRun>& runs, int offset,
                          const std::vector<PersonalBest>& bests) {
  nlohmann::json body = PlayerRefJson(player);
  body["offset"] = offset;
  nlohmann::json& listed = body["runs"] = nlohmann::json::array();
  for (const PlayerRun& run : runs) {
    listed.push_back({{"id", run.id},
                      {"date", IsoDate(run.received)},
                      {"version", run.version},
                      {"pace", run.pace},
                      {"games", run.games},
                      {"score", run.best ? nlohmann::json(*run.best) : nlohmann::json(nullptr)},
                      {"url", "/runs/" + std::to_string(run.id)},
                      {"hidden", run.hidden}});
  }
  nlohmann::json& bestList = body["bests"] = nlohmann::json::array();
  for (const PersonalBest& best : bests) {
    nlohmann::json entry = {{"board", BestBoardName(best)},
                            {"speed", SpeedName(PlayedSpeed(best.speed))},
                            {"pace", best.pace},
                            {"rank", best.rank},
                            {"run", best.run}};
    if (best.board == kScoreBoard) {
      entry["score"] = best.score;
    } else {
      entry["timeUs"] = best.timeUs;
      entry["time"] = ClearTime(best.timeUs);
    }
    bestList.push_back(std::move(entry));
  }
  return body;
}

nlohmann::json PlayersFoundJson(const std::vector<PlayerRef>& players, int offset) {
  nlohmann::json listed = nlohmann::json::array();
  for (const PlayerRef& player : players)
    listed.push_back(PlayerRefJson(player));
  return {{"offset", offset}, {"players", listed}};
}

}  // namespace zizuvu
