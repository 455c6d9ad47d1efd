#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// The store's statements, the same for SQLite and PostgreSQL.
extern const Query kSchemaVersion;
extern const Query kSetSchemaVersion;
extern const Query kInsertRun;
extern const Query kRunByDigest;
extern const Query kInsertGame;
extern const Query kRankGame;
extern const Query kRunById;
extern const Query kRecording;
extern const Query kBoardAllTime;
extern const Query kBoardSince;
extern const Query kGeneration;

}  // namespace zizuvu::queries
