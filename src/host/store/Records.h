#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/store/Record.h"
#include "host/store/SqlConnection.h"

namespace zizuvu {

// The history of records: a game that, when its run was stored, beat every
// game before it on its all-time board (a higher score, a faster time; a
// tie is no record) is kept as that board's next record, which stands
// until the next one comes.

// The ranked game `rankedId` of `score` at `pace` and `speed` (Speed's
// number) becomes its board's record if it beats the standing one. Inside
// the transaction that ranked it.
void KeepScoreRecord(SqlConnection& connection, std::int64_t rankedId, int pace, std::int64_t speed,
                     int score, std::int64_t received);
// The same for the timed game `timedId` of `us` on board of times `board`.
void KeepTimeRecord(SqlConnection& connection, std::int64_t timedId, int board, int pace,
                    std::int64_t speed, std::uint64_t us, std::int64_t received);

// Makes one board's history of records again from the games it ranks
// (`timed`: a board of times, none for the scores'), in the order they
// came. For whatever changes which games a board ranks other than a run
// added, as a run hidden or removed; inside the transaction that changes
// them.
void RebuildBoardRecords(SqlConnection& connection, std::optional<int> timed, Speed speed,
                         int pace);
// Whether one board's history of records still holds after games moved
// between runs, as when a run leaves the boards and `run` is one whose place
// on it changed: it does while each record's run still has its game there and
// `run` has no game there that beats every record before it. A game that was
// no record and left, or moved to a later run, changes no record: the best
// before it was a record's, and still is.
bool BoardRecordsStand(SqlConnection& connection, std::optional<int> timed, Speed speed, int pace,
                       std::int64_t run);
// Every board's, into a history that has no records yet: as the
// migration that brings the history does.
void RebuildEveryBoardsRecords(SqlConnection& connection);

// A page of one board's records, oldest first; `limit` up to kMostRecords.
std::vector<Record> ReadBoardRecords(SqlConnection& connection, std::optional<int> timed,
                                     Speed speed, int pace, int limit, int offset);
// The newest records of every board, newest first; `most` up to kMostRecords.
std::vector<Record> ReadNewestRecords(SqlConnection& connection, int most);

}  // namespace zizuvu
