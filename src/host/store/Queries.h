#pragma once

#include <cstddef>

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// How many scores a board counts together, so that a place on it is found
// from a few counts: one per block, then one per score in the block.
constexpr int kScoresPerBlock = 32;

// The store's statements, the same for SQLite and PostgreSQL.
extern const Query kSchemaVersion;
extern const Query kSetSchemaVersion;
extern const Query kInsertRun;
extern const Query kRunByIdentity;
extern const Query kRankBestGame;
extern const Query kRankableGame;
extern const Query kCountInBlocks;
extern const Query kCountOnBoards;
extern const Query kPlaceOnBoards;
extern const Query kKeepTie;
extern const Query kRunById;
extern const Query kRunGames;
extern const Query kRunRank;
extern const Query kRecording;
extern const Query kRunIdsAfter;
extern const Query kBoardBlocks;
extern const Query kBoardScores;
extern const Query kBoardPage;
extern const Query kGeneration;
extern const Query kTimedGame;
extern const Query kCountTimeBlocks;
extern const Query kPlaceTimes;
extern const Query kTimeBlocks;
extern const Query kTimePage;

// The values of one game in InsertGames, after the run's id.
inline constexpr std::size_t kGameColumns = 8;
// The most games one statement inserts: the parameters stay far below what
// either database takes.
inline constexpr std::size_t kMostGamesAtOnce = 256;
// A statement that inserts up to `rows` games of a run: the parameters of
// the rows it has room for past the games given are NULL.
struct InsertGamesQuery {
  Query query;
  std::size_t rows = 0;
};
// The statement for `games` games, 1 to kMostGamesAtOnce.
const InsertGamesQuery& InsertGames(std::size_t games);

}  // namespace zizuvu::queries
