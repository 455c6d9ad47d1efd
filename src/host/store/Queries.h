#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// The store's statements, the same for SQLite and PostgreSQL.
extern const Query kSchemaVersion;
extern const Query kSetSchemaVersion;
extern const Query kInsertRun;
extern const Query kRunByDigest;
extern const Query kInsertGame;
extern const Query kRankBestGame;
extern const Query kRankableGame;
extern const Query kCountOnBoards;
extern const Query kPlaceOnBoards;
extern const Query kKeepTie;
extern const Query kRunById;
extern const Query kRunRank;
extern const Query kRecording;
extern const Query kBoard;
extern const Query kGeneration;

}  // namespace zizuvu::queries
