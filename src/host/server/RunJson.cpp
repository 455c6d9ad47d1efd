/*
 * Turns stored runs into the API's JSON. RunJson and SubmittedJson both list the games through
 * GamesJson, so a game looks the same in either answer.
 */
#include "host/server/RunJson.h"

#include "host/server/Dates.h"

namespace zizuvu {

namespace {

// Takes an optional of any type; both branches are made json so that they share one type.
nlohmann::json OrNull(const auto& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json GamesJson(const std::vector<StoredGame>& games) {
  // Made an array explicitly, so a run without games gives [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const StoredGame& game : games) {
    list.push_back({{"score", game.score},
                    {"level", game.level},
                    {"name", OrNull(game.name)},
                    {"seconds", static_cast<double>(game.virtualUs) / 1e6},
                    {"rank", OrNull(game.rank)}});
  }
  return list;
}

nlohmann::json RunJson(const StoredRun& run) {
  return {{"id", run.id},     {"version", run.version}, {"date", IsoDate(run.received)},
          {"pace", run.pace}, {"digest", run.digest},   {"games", GamesJson(run.games)}};
}

nlohmann::json SubmittedJson(const StoredRun& run) {
  const StoredGame* best = nullptr;
  // Only a higher score replaces the best, so the first of equal games gives the rank.
  for (const StoredGame& game : run.games)
    if (!best || game.score > best->score) best = &game;
  return {{"id", run.id},
          {"score", best ? nlohmann::json(best->score) : nlohmann::json(nullptr)},
          {"rank", best ? OrNull(best->rank) : nlohmann::json(nullptr)},
          {"board", run.pace},
          {"games", GamesJson(run.games)},
          {"url", "/runs/" + std::to_string(run.id)}};
}

}  // namespace zizuvu
