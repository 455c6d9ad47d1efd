#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// The statements that take a run's games off the boards and give them to
// other runs, the same for SQLite and PostgreSQL.
extern const Query kHideRun;
extern const Query kShowRun;
extern const Query kDeleteGames;
extern const Query kDeleteRun;
extern const Query kNoteChange;
extern const Query kRunsEnding;
extern const Query kRankedOfRun;
extern const Query kScoreChoices;
extern const Query kRankedByDigest;
extern const Query kUncountInBlocks;
extern const Query kUncountOnBoards;
extern const Query kDropEmptyBlocks;
extern const Query kDropEmptyScores;
extern const Query kUnplace;
extern const Query kDeleteRanked;
extern const Query kTiesAside;
extern const Query kRankedTiesMoved;
extern const Query kTiesBack;
extern const Query kTiesBefore;
extern const Query kRankChoice;
extern const Query kPlaceAt;
extern const Query kSetTie;
extern const Query kTimedOfRun;
extern const Query kRunTimes;
extern const Query kTimeChoices;
extern const Query kTimedByDigest;
extern const Query kUncountTimeBlocks;
extern const Query kDropEmptyTimeBlocks;
extern const Query kUnplaceTimes;
extern const Query kDeleteTimed;

}  // namespace zizuvu::queries
