#include "host/hall/RunJson.h"

#include <algorithm>

#include "host/hall/Dates.h"
#include "host/hall/PageFrame.h"
#include "host/hall/StoredSpeed.h"

namespace zizuvu {

namespace {

nlohmann::json OrNull(const auto& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

// Objects are filled in place and moved: a braced list copies what it holds,
// and a run may hold thousands of games.
nlohmann::json GamesJson(const std::vector<StoredGame>& games) {
  nlohmann::json list = nlohmann::json::array();
  list.get_ref<nlohmann::json::array_t&>().reserve(games.size());
  for (const StoredGame& game : games) {
    nlohmann::json& entry = list.emplace_back(nlohmann::json::object());
    entry["score"] = game.score;
    entry["level"] = game.level;
    entry["name"] = OrNull(game.name);
    entry["seconds"] = static_cast<double>(game.virtualUs) / 1e6;
    entry["speed"] = SpeedName(PlayedSpeed(game.speed));
    entry["rank"] = OrNull(game.rank);
  }
  return list;
}

nlohmann::json PlayerRefJson(const PlayerRef& player) {
  return {{"id", player.id}, {"name", player.name}, {"url", PlayerPath(player.id)}};
}

std::string PlayerPath(std::int64_t id) {
  return "/players/" + std::to_string(id);
}

nlohmann::json RunJson(const StoredRun& run) {
  nlohmann::json body = {
      {"id", run.id},     {"version", run.version},    {"date", IsoDate(run.received)},
      {"pace", run.pace}, {"paceNote", kDeclaredPace}, {"digest", run.identity}};
  if (run.player) body["player"] = PlayerRefJson(*run.player);
  body["games"] = GamesJson(run.games);
  return body;
}

nlohmann::json SubmittedJson(const StoredRun& run) {
  const auto ranked = std::find_if(run.games.begin(), run.games.end(),
                                   [](const StoredGame& game) { return game.rank.has_value(); });
  const StoredGame* best = ranked != run.games.end() ? &*ranked : nullptr;
  for (const StoredGame& game : run.games)
    if (ranked == run.games.end() && (!best || game.score > best->score)) best = &game;
  nlohmann::json body = {{"id", run.id},
                         {"score", best ? nlohmann::json(best->score) : nlohmann::json(nullptr)},
                         {"rank", best ? OrNull(best->rank) : nlohmann::json(nullptr)},
                         {"board", run.pace},
                         {"speed", best ? nlohmann::json(SpeedName(PlayedSpeed(best->speed)))
                                        : nlohmann::json(nullptr)},
                         {"url", "/runs/" + std::to_string(run.id)}};
  if (run.player) body["player"] = PlayerRefJson(*run.player);
  body["games"] = GamesJson(run.games);
  return body;
}

}  // namespace zizuvu
