#include "host/store/TimeBoards.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "host/store/BoardPeriod.h"
#include "host/store/Players.h"
#include "host/store/Queries.h"

namespace zizuvu {

namespace {

// The bits of a time below its highest that pick its block in the doubling.
constexpr int kBlockBits = 4;

// The run's fastest game on `board`, first of the run's that no other run
// placed there; none when none of them could be.
std::optional<PlacedTime> PlaceFastest(SqlConnection& connection, std::int64_t runId, int pace,
                                       std::int64_t received, int board,
                                       const std::vector<StoredGame>& games) {
  std::vector<std::pair<std::uint64_t, std::int64_t>> candidates;  // time, game index
  for (std::size_t index = 0; index < games.size(); ++index) {
    for (const BoardTime& time : games[index].times)
      if (time.board == board) candidates.emplace_back(time.us, static_cast<std::int64_t>(index));
  }
  std::ranges::sort(candidates);
  for (const auto& [us, index] : candidates) {
    if (const auto placed = PlaceGameTime(connection, {runId, index, pace, received}, {board, us}))
      return placed;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PlacedTime> PlaceGameTime(SqlConnection& connection, const RunGame& game,
                                        const BoardTime& time) {
  const auto placed = connection.Run(
      queries::kTimedGame, {game.run, game.index, std::int64_t{time.board}, std::int64_t{game.pace},
                            static_cast<std::int64_t>(time.us), game.received});
  if (placed.empty()) return std::nullopt;
  const std::vector<SqlValue> boards = {std::int64_t{time.board},
                                        std::int64_t{game.pace},
                                        ColumnInt(placed[0].at(1)),
                                        PeriodBucket(BoardPeriod::Month, game.received),
                                        PeriodBucket(BoardPeriod::Week, game.received),
                                        PeriodBucket(BoardPeriod::Day, game.received),
                                        TimeBlock(time.us)};
  connection.Run(queries::kCountTimeBlocks, boards);
  std::vector<SqlValue> place = boards;
  place.insert(place.end(),
               {static_cast<std::int64_t>(time.us), ColumnInt(placed[0].at(0)), game.run});
  connection.Run(queries::kPlaceTimes, place);
  return PlacedTime{.id = ColumnInt(placed[0].at(0)),
                    .speed = ColumnInt(placed[0].at(1)),
                    .board = time.board,
                    .us = time.us};
}

std::int64_t TimeBlock(std::uint64_t us) {
  const int width = std::bit_width(us);
  if (width <= kBlockBits + 1) return static_cast<std::int64_t>(us);
  const std::uint64_t below = (us >> (width - kBlockBits - 1)) & ((1U << kBlockBits) - 1);
  return (std::int64_t{width} << kBlockBits) + static_cast<std::int64_t>(below);
}

std::vector<PlacedTime> PlaceTimes(SqlConnection& connection, std::int64_t runId, int pace,
                                   std::int64_t received, const std::vector<StoredGame>& games) {
  std::vector<PlacedTime> placed;
  for (int board = kFullClearBoard; board <= kLevelBoards; ++board)
    if (const auto time = PlaceFastest(connection, runId, pace, received, board, games))
      placed.push_back(*time);
  return placed;
}

Board ReadTimeBoard(SqlConnection& connection, const BoardQuery& query) {
  const std::vector<SqlValue> board = {
      std::int64_t{query.timed.value_or(kFullClearBoard)}, std::int64_t{query.pace},
      static_cast<std::int64_t>(query.speed), static_cast<std::int64_t>(query.period),
      PeriodBucket(query.period, query.at)};
  // The block that holds the game at the offset, and how many games of
  // faster blocks come before it.
  Board result;
  std::optional<std::int64_t> block;
  std::int64_t before = 0;
  for (const SqlRow& row : connection.Run(queries::kTimeBlocks, board)) {
    const std::int64_t games = ColumnInt(row.at(1));
    if (!block && query.offset < result.total + games) {
      block = ColumnInt(row.at(0));
      before = result.total;
    }
    result.total += games;
  }
  if (!block) return result;
  std::vector<SqlValue> page = board;
  page.insert(page.end(), {*block, query.offset - before, std::int64_t{query.limit}});
  for (const SqlRow& row : connection.Run(queries::kTimePage, page)) {
    BoardEntry& entry = result.entries.emplace_back();
    entry.rank = query.offset + static_cast<std::int64_t>(result.entries.size());
    entry.name = row.at(0).value_or("");
    entry.timeUs = static_cast<std::uint64_t>(ColumnInt(row.at(1)));
    entry.level = static_cast<int>(ColumnInt(row.at(2)));
    entry.received = ColumnInt(row.at(3));
    entry.run = ColumnInt(row.at(4));
    entry.version = row.at(5).value_or("");
    entry.score = static_cast<int>(ColumnInt(row.at(6)));
    entry.player = PlayerOf(row.at(7), row.at(8));
  }
  return result;
}

}  // namespace zizuvu
