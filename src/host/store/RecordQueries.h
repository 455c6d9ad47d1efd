#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// The board number the records of scores are kept under; the boards of
// times keep their own (0 the full clear, 1..17 the levels).
inline constexpr int kScoreRecords = -1;

// The statements of the history of records, the same for SQLite and PostgreSQL.
extern const Query kHoldScoreRecord;
extern const Query kHoldTimeRecord;
extern const Query kEndRecord;
extern const Query kScoreRecord;
extern const Query kTimeRecord;
extern const Query kHoldBoardRecords;
extern const Query kDropBoardRecords;
extern const Query kRebuildScoreRecords;
extern const Query kRebuildTimeRecords;
extern const Query kKeepScoreHolder;
extern const Query kKeepTimeHolder;
extern const Query kDropEmptyHolder;
extern const Query kRebuildEveryScoreRecords;
extern const Query kRebuildEveryTimeRecords;
extern const Query kKeepEveryHolder;
extern const Query kBoardRecords;
extern const Query kNewestRecords;
extern const Query kStaleScoreRecord;
extern const Query kStaleTimeRecord;
extern const Query kScoreBeatsEarlierRecords;
extern const Query kTimeBeatsEarlierRecords;

}  // namespace zizuvu::queries
