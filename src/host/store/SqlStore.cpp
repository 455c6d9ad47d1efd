#include "host/store/SqlStore.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>

#include "host/store/GameTimes.h"
#include "host/store/Players.h"
#include "host/store/Queries.h"
#include "host/store/Ranking.h"
#include "host/store/Records.h"
#include "host/store/Reranking.h"
#include "host/store/RerankingQueries.h"
#include "host/store/Schema.h"
#include "host/store/TimeBoards.h"

namespace zizuvu {

namespace {

// What the schema's migration may take, a statement at a time: on a large
// hall a new index is written over every row.
constexpr std::chrono::minutes kMigrationTime{10};
// How often a transaction aborted by a conflict with another runs again.
constexpr int kConflictAttempts = 4;

// The run, its games, then the rank of the one it ranks: statements of
// their own, as a run and its games are committed together and never change.
std::optional<StoredRun> ReadRun(SqlConnection& connection, std::int64_t id) {
  const auto found = connection.Run(queries::kRunById, {id});
  if (found.empty()) return std::nullopt;
  StoredRun run;
  run.id = id;
  run.identity = found[0].at(0).value_or("");
  run.version = found[0].at(1).value_or("");
  run.pace = static_cast<int>(ColumnInt(found[0].at(2)));
  run.received = ColumnInt(found[0].at(3));
  run.hidden = ColumnInt(found[0].at(4)) != 0;
  run.player = PlayerOf(found[0].at(5), found[0].at(6));
  const auto games = connection.Run(queries::kRunGames, {id});
  run.games.reserve(games.size());
  for (const SqlRow& row : games) {
    StoredGame& game = run.games.emplace_back();
    game.score = static_cast<int>(ColumnInt(row.at(0)));
    game.level = static_cast<int>(ColumnInt(row.at(1)));
    game.name = row.at(2);
    game.virtualUs = static_cast<std::uint64_t>(ColumnInt(row.at(3)));
    game.identity = row.at(4).value_or("");
    game.speed = static_cast<Speed>(ColumnInt(row.at(5)));
  }
  for (const SqlRow& ranked : connection.Run(queries::kRunRank, {id})) {
    // The ranked game is the first of the best of its identity in the run.
    StoredGame* best = nullptr;
    for (StoredGame& game : run.games)
      if (game.identity == ranked.at(0) && (!best || game.score > best->score)) best = &game;
    if (best) best->rank = ColumnInt(ranked.at(1));
  }
  return run;
}

// Whether the run was stored before, and its id.
struct Inserted {
  std::int64_t id = 0;
  bool existed = false;
};

// The games of run `id`, as few statements as their number allows.
void InsertGames(SqlConnection& connection, std::int64_t id, const std::vector<StoredGame>& games) {
  for (std::size_t first = 0; first < games.size(); first += queries::kMostGamesAtOnce) {
    const std::size_t count = std::min(games.size() - first, queries::kMostGamesAtOnce);
    const queries::InsertGamesQuery& statement = queries::InsertGames(count);
    std::vector<SqlValue> params{id};
    for (std::size_t index = first; index < first + count; ++index) {
      const StoredGame& game = games[index];
      params.insert(params.end(),
                    {static_cast<std::int64_t>(index), std::int64_t{game.score},
                     std::int64_t{game.level}, game.name ? SqlValue(*game.name) : SqlValue(nullptr),
                     static_cast<std::int64_t>(game.virtualUs), game.identity,
                     static_cast<std::int64_t>(game.speed), GameTimesText(game.times)});
    }
    params.resize(1 + statement.rows * queries::kGameColumns, nullptr);
    connection.Run(statement.query, params);
  }
}

// Writes only: what the answer shows is read after the commit, so that a
// long run holds no other writer up while it is read.
Inserted InsertRun(SqlConnection& connection, const NewRun& run) {
  const std::int64_t player =
      run.player ? ClaimPlayer(connection, *run.player, run.received).value_or(0) : 0;
  const auto inserted =
      connection.Run(queries::kInsertRun,
                     {run.identity, run.version, std::int64_t{run.pace}, run.received,
                      SqlBytes{run.recording}, player ? SqlValue(player) : SqlValue(nullptr)});
  if (inserted.empty()) {
    const std::int64_t id =
        ColumnInt(connection.Run(queries::kRunByIdentity, {run.identity}).at(0).at(0));
    if (player) GiveRunPlayer(connection, id, player);
    return {id, true};
  }
  const std::int64_t id = ColumnInt(inserted[0].at(0));
  if (!run.games.empty()) InsertGames(connection, id, run.games);
  const std::optional<RankedGame> ranked = RankBestGame(connection, id, run.pace, run.received);
  const std::vector<PlacedTime> times =
      PlaceTimes(connection, id, run.pace, run.received, run.games);
  // The records last, after every board, and board by board as a run taken
  // off the boards makes them again, so that two such transactions never
  // wait for each other in a circle.
  if (ranked)
    KeepScoreRecord(connection, ranked->id, ranked->pace, ranked->speed, ranked->score,
                    ranked->received);
  for (const PlacedTime& time : times)
    KeepTimeRecord(connection, time.id, time.board, run.pace, time.speed, time.us, run.received);
  return {id, false};
}

// Whether the run is there, shown (true) or hidden.
std::optional<bool> RunShown(SqlConnection& connection, std::int64_t id) {
  const auto found = connection.Run(queries::kRunById, {id});
  if (found.empty()) return std::nullopt;
  return ColumnInt(found[0].at(4)) == 0;
}

// Hiding, showing or deleting a run moves games from run to run, of any
// pace and either speed: each board one moved on whose history of records no
// longer holds is made again.
void MendRecords(SqlConnection& connection, const std::set<MovedPlace>& moved) {
  std::set<std::tuple<std::optional<int>, Speed, int>> seen;
  for (const MovedPlace& place : moved) {
    const auto found = connection.Run(queries::kRunById, {place.run});
    if (found.empty()) continue;
    const int pace = static_cast<int>(ColumnInt(found[0].at(2)));
    for (const Speed speed : {Speed::Normal, Speed::Fast}) {
      if (seen.contains({place.timed, speed, pace})) continue;
      if (BoardRecordsStand(connection, place.timed, speed, pace, place.run)) continue;
      RebuildBoardRecords(connection, place.timed, speed, pace);
      seen.insert({place.timed, speed, pace});
    }
  }
}

bool HideRun(SqlConnection& connection, std::int64_t id) {
  if (connection.Run(queries::kHideRun, {id}).empty()) return RunShown(connection, id).has_value();
  MendRecords(connection, TakeOffBoards(connection, id));
  connection.Run(queries::kNoteChange, {});
  return true;
}

bool ShowRun(SqlConnection& connection, std::int64_t id) {
  if (connection.Run(queries::kShowRun, {id}).empty()) return RunShown(connection, id).has_value();
  MendRecords(connection, PutBackOnBoards(connection, id));
  connection.Run(queries::kNoteChange, {});
  return true;
}

}  // namespace

template <typename Work>
auto SqlStore::Transacted(Work work) {
  for (int attempt = 1;; ++attempt) {
    auto lease = pool_.Acquire();
    try {
      return InTransaction(*lease, work);
    } catch (const TransactionConflict& conflict) {
      if (attempt == kConflictAttempts) throw StoreUnavailable(conflict.what());
    }
  }
}

SqlStore::SqlStore(ConnectionPool::Opener open) : pool_(open, {}) {
  const std::unique_ptr<SqlConnection> migrating = open();
  migrating->LimitStatements(kMigrationTime);
  MigrateSchema(*migrating);
}

StoredRun SqlStore::AddRun(const NewRun& run) {
  const Inserted inserted =
      Transacted([&](SqlConnection& connection) { return InsertRun(connection, run); });
  // Read back once the writer is free again.
  auto lease = pool_.Acquire();
  StoredRun stored = ReadRun(*lease, inserted.id).value();
  stored.existed = inserted.existed;
  return stored;
}

std::optional<StoredRun> SqlStore::Run(std::int64_t id) {
  auto lease = pool_.Acquire();
  return ReadRun(*lease, id);
}

std::optional<std::string> SqlStore::Recording(std::int64_t id) {
  auto lease = pool_.Acquire();
  const auto rows = (*lease).Run(queries::kRecording, {id});
  if (rows.empty()) return std::nullopt;
  return rows[0].at(0);
}

bool SqlStore::SetRunHidden(std::int64_t run, bool hidden) {
  return Transacted([&](SqlConnection& connection) {
    return hidden ? HideRun(connection, run) : ShowRun(connection, run);
  });
}

bool SqlStore::DeleteRun(std::int64_t run) {
  return Transacted([&](SqlConnection& connection) {
    if (!HideRun(connection, run)) return false;
    connection.Run(queries::kDeleteGames, {run});
    connection.Run(queries::kDeleteRun, {run, SqlBytes{""}});
    return true;
  });
}

std::vector<std::int64_t> SqlStore::RunIdsAfter(std::int64_t after, int most) {
  auto lease = pool_.Acquire();
  std::vector<std::int64_t> ids;
  for (const SqlRow& row : (*lease).Run(queries::kRunIdsAfter, {after, std::int64_t{most}}))
    ids.push_back(ColumnInt(row.at(0)));
  return ids;
}

Board SqlStore::ReadBoard(const BoardQuery& query) {
  auto lease = pool_.Acquire();
  if (query.timed) return ReadTimeBoard(*lease, query);
  const std::vector<SqlValue> board = {
      std::int64_t{query.pace}, static_cast<std::int64_t>(query.speed),
      static_cast<std::int64_t>(query.period), PeriodBucket(query.period, query.at)};
  // The place of the game at the offset, from the counts per block and then
  // per score: a page read a moment after them starts there even if games
  // came meanwhile.
  Board result;
  std::optional<std::int64_t> block;
  std::int64_t above = 0;  // the games of higher scores than the block's or the place's
  for (const SqlRow& row : (*lease).Run(queries::kBoardBlocks, board)) {
    const std::int64_t games = ColumnInt(row.at(1));
    if (!block && query.offset < result.total + games) {
      block = ColumnInt(row.at(0));
      above = result.total;
    }
    result.total += games;
  }
  if (!block) return result;
  std::vector<SqlValue> scores = board;
  scores.emplace_back(*block);
  std::optional<std::pair<std::int64_t, std::int64_t>> start;  // score, tie
  for (const SqlRow& row : (*lease).Run(queries::kBoardScores, scores)) {
    const std::int64_t games = ColumnInt(row.at(1));
    if (query.offset < above + games) {
      start = {ColumnInt(row.at(0)), query.offset - above};
      break;
    }
    above += games;
  }
  if (!start) return result;
  std::vector<SqlValue> page = board;
  page.insert(page.end(), {start->first, start->second, std::int64_t{query.limit}});
  for (const SqlRow& row : (*lease).Run(queries::kBoardPage, page)) {
    BoardEntry& entry = result.entries.emplace_back();
    // Ties are in the order the games came, so every game has a place of its own.
    entry.rank = query.offset + static_cast<std::int64_t>(result.entries.size());
    entry.name = row.at(0).value_or("");
    entry.score = static_cast<int>(ColumnInt(row.at(1)));
    entry.level = static_cast<int>(ColumnInt(row.at(2)));
    entry.received = ColumnInt(row.at(3));
    entry.run = ColumnInt(row.at(4));
    entry.version = row.at(5).value_or("");
    entry.player = PlayerOf(row.at(6), row.at(7));
  }
  return result;
}

std::vector<Record> SqlStore::ReadRecords(std::optional<int> timed, Speed speed, int pace,
                                          int limit, int offset) {
  auto lease = pool_.Acquire();
  return ReadBoardRecords(*lease, timed, speed, pace, limit, offset);
}

std::vector<Record> SqlStore::NewestRecords(int most) {
  auto lease = pool_.Acquire();
  return ReadNewestRecords(*lease, most);
}

std::optional<StoredPlayer> SqlStore::Player(std::int64_t id) {
  auto lease = pool_.Acquire();
  return ReadPlayer(*lease, id);
}

std::optional<PlayerRef> SqlStore::PlayerByKey(const std::string& keyHash) {
  auto lease = pool_.Acquire();
  return ReadPlayerByKey(*lease, keyHash);
}

bool SqlStore::RenamePlayer(std::int64_t id, const std::string& name) {
  return Transacted([&](SqlConnection& connection) { return Rename(connection, id, name); });
}

std::vector<PlayerRun> SqlStore::PlayerRuns(std::int64_t id, int offset, int limit,
                                            bool withHidden) {
  auto lease = pool_.Acquire();
  return ReadPlayerRuns(*lease, id, offset, limit, withHidden);
}

std::vector<PersonalBest> SqlStore::PersonalBests(std::int64_t id) {
  auto lease = pool_.Acquire();
  return ReadPersonalBests(*lease, id);
}

std::vector<PlayerRef> SqlStore::FindPlayers(const std::string& text, int offset, int limit) {
  auto lease = pool_.Acquire();
  return SearchPlayers(*lease, text, offset, limit);
}

std::int64_t SqlStore::Generation() {
  auto lease = pool_.Acquire();
  const SqlRow row = (*lease).Run(queries::kGeneration, {}).at(0);
  // Runs are far fewer than 2^32; changes to the boards are counted above them.
  return ColumnInt(row.at(1)) * (std::int64_t{1} << 32) + ColumnInt(row.at(0));
}

}  // namespace zizuvu
