#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// How many scores a board counts together, so that a place on it is found
// from a few counts: one per block, then one per score in the block.
constexpr int kScoresPerBlock = 32;

// The store's statements, the same for SQLite and PostgreSQL.
extern const Query kSchemaVersion;
extern const Query kSetSchemaVersion;
extern const Query kInsertRun;
extern const Query kRunByDigest;
extern const Query kInsertGame;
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
extern const Query kBoardBlocks;
extern const Query kBoardScores;
extern const Query kBoardPage;
extern const Query kGeneration;

}  // namespace zizuvu::queries
