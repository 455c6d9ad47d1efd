#pragma once

#include <cstdint>
#include <optional>

#include "host/store/SqlConnection.h"

namespace zizuvu {

// A ranked game as the boards need it.
struct RankedGame {
  std::int64_t id = 0;
  int pace = 100;
  std::int64_t speed = 0;  // Speed's number
  int score = 0;
  std::int64_t received = 0;
};

// Ranks the best game of the stored run that scored and that no run ranks
// yet, and places it on its boards; gives it back, or none when the run has
// none. Inside the transaction that stored the run's games; throws
// TransactionConflict when other servers keep taking its games.
std::optional<RankedGame> RankBestGame(SqlConnection& connection, std::int64_t runId, int pace,
                                       std::int64_t received);

// Counts the ranked game on its boards (its pace and speed: all time, its
// month, week and day)
// and places it after the games of its score there.
void PlaceOnBoards(SqlConnection& connection, const RankedGame& game);

}  // namespace zizuvu
