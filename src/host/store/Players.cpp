#include "host/store/Players.h"

#include "host/store/PlayerQueries.h"
#include "host/store/TimeBoards.h"

namespace zizuvu {

std::string SearchName(std::string_view name) {
  std::string lower(name);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return lower;
}

namespace {

// A LIKE pattern for names that hold `text` anywhere.
std::string Containing(std::string_view text) {
  std::string pattern = "%";
  for (const char ch : SearchName(text)) {
    if (ch == '%' || ch == '_' || ch == '\\') pattern += '\\';
    pattern += ch;
  }
  return pattern + "%";
}

void CountChange(SqlConnection& connection) {
  connection.Run(queries::kCountChange, {});
}

}  // namespace

std::optional<std::int64_t> ClaimPlayer(SqlConnection& connection, const PlayerClaim& claim,
                                        std::int64_t now) {
  for (int look = 0; look < 2; ++look) {
    if (const auto known = ReadPlayerByKey(connection, claim.keyHash)) {
      if (claim.name && *claim.name != known->name) Rename(connection, known->id, *claim.name);
      return known->id;
    }
    if (!claim.name) return std::nullopt;
    const auto made = connection.Run(queries::kInsertPlayer,
                                     {*claim.name, SearchName(*claim.name), claim.keyHash, now});
    if (!made.empty()) return ColumnInt(made[0].at(0));
    // Another server made the player of this key meanwhile: it is known now.
  }
  throw std::runtime_error("a player's key is neither known nor new");
}

void GiveRunPlayer(SqlConnection& connection, std::int64_t run, std::int64_t player) {
  if (!connection.Run(queries::kGiveRunPlayer, {run, player}).empty()) CountChange(connection);
}

std::optional<PlayerRef> PlayerOf(const std::optional<std::string>& id,
                                  const std::optional<std::string>& name) {
  if (!id) return std::nullopt;
  return PlayerRef{.id = ColumnInt(id), .name = name.value_or("")};
}

std::optional<StoredPlayer> ReadPlayer(SqlConnection& connection, std::int64_t id) {
  const auto rows = connection.Run(queries::kPlayerById, {id});
  if (rows.empty()) return std::nullopt;
  return StoredPlayer{.player = {.id = id, .name = rows[0].at(0).value_or("")},
                      .keyHash = rows[0].at(1).value_or(""),
                      .created = ColumnInt(rows[0].at(2))};
}

std::optional<PlayerRef> ReadPlayerByKey(SqlConnection& connection, const std::string& keyHash) {
  const auto rows = connection.Run(queries::kPlayerByKey, {keyHash});
  if (rows.empty()) return std::nullopt;
  return PlayerOf(rows[0].at(0), rows[0].at(1));
}

bool Rename(SqlConnection& connection, std::int64_t id, const std::string& name) {
  if (connection.Run(queries::kRenamePlayer, {id, name, SearchName(name)}).empty()) return false;
  CountChange(connection);
  return true;
}

std::vector<PlayerRun> ReadPlayerRuns(SqlConnection& connection, std::int64_t id, int offset,
                                      int limit, bool withHidden) {
  std::vector<PlayerRun> runs;
  for (const SqlRow& row : connection.Run(
           queries::kPlayerRuns,
           {id, std::int64_t{limit}, std::int64_t{offset}, std::int64_t{withHidden ? 1 : 0}})) {
    runs.push_back(
        {.id = ColumnInt(row.at(0)),
         .received = ColumnInt(row.at(1)),
         .version = row.at(2).value_or(""),
         .pace = static_cast<int>(ColumnInt(row.at(3))),
         .games = static_cast<int>(ColumnInt(row.at(4))),
         .best = row.at(5) ? std::optional(static_cast<int>(ColumnInt(row.at(5)))) : std::nullopt,
         .hidden = ColumnInt(row.at(6)) != 0});
  }
  return runs;
}

std::vector<PersonalBest> ReadPersonalBests(SqlConnection& connection, std::int64_t id) {
  std::vector<PersonalBest> bests;
  for (const SqlRow& row : connection.Run(queries::kScoreBests, {id})) {
    bests.push_back({.board = kScoreBoard,
                     .pace = static_cast<int>(ColumnInt(row.at(0))),
                     .speed = static_cast<Speed>(ColumnInt(row.at(1))),
                     .rank = ColumnInt(row.at(4)),
                     .score = static_cast<int>(ColumnInt(row.at(2))),
                     .timeUs = 0,
                     .run = ColumnInt(row.at(3))});
  }
  for (const SqlRow& row : connection.Run(queries::kTimeBests, {id})) {
    PersonalBest& best = bests.emplace_back();
    best.board = static_cast<int>(ColumnInt(row.at(0)));
    best.pace = static_cast<int>(ColumnInt(row.at(1)));
    best.speed = static_cast<Speed>(ColumnInt(row.at(2)));
    best.timeUs = static_cast<std::uint64_t>(ColumnInt(row.at(3)));
    best.run = ColumnInt(row.at(4));
    best.score = static_cast<int>(ColumnInt(row.at(5)));
    const auto rank = connection.Run(
        queries::kTimeRank,
        {std::int64_t{best.board}, std::int64_t{best.pace}, static_cast<std::int64_t>(best.speed),
         TimeBlock(best.timeUs), static_cast<std::int64_t>(best.timeUs), ColumnInt(row.at(6))});
    best.rank = ColumnInt(rank.at(0).at(0));
  }
  return bests;
}

std::vector<PlayerRef> SearchPlayers(SqlConnection& connection, const std::string& text, int offset,
                                     int limit) {
  std::vector<PlayerRef> found;
  for (const SqlRow& row : connection.Run(
           queries::kFindPlayers, {Containing(text), std::int64_t{limit}, std::int64_t{offset}}))
    found.push_back(*PlayerOf(row.at(0), row.at(1)));
  return found;
}

}  // namespace zizuvu
