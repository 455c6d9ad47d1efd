#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu::queries {

// The store's statements about players, the same for SQLite and PostgreSQL.
extern const Query kPlayerByKey;
extern const Query kInsertPlayer;
extern const Query kRenamePlayer;
extern const Query kCountChange;
extern const Query kGiveRunPlayer;
extern const Query kPlayerById;
extern const Query kPlayerRuns;
extern const Query kFindPlayers;
extern const Query kScoreBests;
extern const Query kTimeBests;
extern const Query kTimeRank;

}  // namespace zizuvu::queries
