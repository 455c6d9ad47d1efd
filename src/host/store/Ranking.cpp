#include "host/store/Ranking.h"

#include "host/store/BoardPeriod.h"
#include "host/store/Queries.h"

namespace zizuvu {

namespace {

// How often the best game is taken by another server's run that commits
// first before this run gives up (the whole transaction is tried again).
constexpr int kRankAttempts = 8;

}  // namespace

std::optional<RankedGame> RankBestGame(SqlConnection& connection, std::int64_t runId, int pace,
                                       std::int64_t received) {
  for (int attempt = 0; attempt < kRankAttempts; ++attempt) {
    const auto ranked =
        connection.Run(queries::kRankBestGame, {runId, std::int64_t{pace}, received});
    if (!ranked.empty()) {
      const RankedGame game{.id = ColumnInt(ranked[0].at(0)),
                            .pace = pace,
                            .speed = ColumnInt(ranked[0].at(2)),
                            .score = static_cast<int>(ColumnInt(ranked[0].at(1))),
                            .received = received};
      PlaceOnBoards(connection, game);
      return game;
    }
    if (connection.Run(queries::kRankableGame, {runId}).empty()) return std::nullopt;
  }
  throw TransactionConflict("other runs kept ranking this run's games first");
}

void PlaceOnBoards(SqlConnection& connection, const RankedGame& game) {
  const std::vector<SqlValue> boards = {std::int64_t{game.pace},
                                        game.speed,
                                        PeriodBucket(BoardPeriod::Month, game.received),
                                        PeriodBucket(BoardPeriod::Week, game.received),
                                        PeriodBucket(BoardPeriod::Day, game.received),
                                        std::int64_t{game.score}};
  connection.Run(queries::kCountInBlocks, boards);
  connection.Run(queries::kCountOnBoards, boards);
  std::vector<SqlValue> placed = boards;
  placed.emplace_back(game.id);
  connection.Run(queries::kPlaceOnBoards, placed);
  connection.Run(queries::kKeepTie,
                 {game.id, std::int64_t{game.pace}, game.speed, std::int64_t{game.score}});
}

}  // namespace zizuvu
