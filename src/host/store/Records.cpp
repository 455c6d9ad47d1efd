#include "host/store/Records.h"

#include <algorithm>

#include "host/store/RecordQueries.h"
#include "host/store/Store.h"

namespace zizuvu {

namespace {

// The record `nth` (from 0) of its board, the one before it ended now.
void KeepRecord(SqlConnection& connection, const std::vector<SqlValue>& board,
                const std::vector<SqlRow>& held, const Query& record, std::int64_t gameId,
                std::int64_t received) {
  if (held.empty()) return;
  const std::int64_t nth = ColumnInt(held[0].at(0)) - 1;
  if (nth > 0) {
    std::vector<SqlValue> ended = board;
    ended.insert(ended.end(), {nth - 1, received});
    connection.Run(queries::kEndRecord, ended);
  }
  std::vector<SqlValue> added = board;
  added.insert(added.end(), {nth, gameId});
  connection.Run(record, added);
}

std::int64_t BoardNumber(std::optional<int> timed) {
  return timed.value_or(queries::kScoreRecords);
}

Record RecordOf(const SqlRow& row) {
  Record record;
  const std::int64_t board = ColumnInt(row.at(0));
  if (board != queries::kScoreRecords) record.timed = static_cast<int>(board);
  record.pace = static_cast<int>(ColumnInt(row.at(1)));
  record.speed = static_cast<Speed>(ColumnInt(row.at(2)));
  record.run = ColumnInt(row.at(3));
  record.name = row.at(4).value_or("");
  record.score = static_cast<int>(ColumnInt(row.at(5)));
  record.level = static_cast<int>(ColumnInt(row.at(6)));
  record.timeUs = static_cast<std::uint64_t>(ColumnInt(row.at(7)));
  record.since = ColumnInt(row.at(8));
  if (row.at(9)) record.until = ColumnInt(row[9]);
  record.version = row.at(10).value_or("");
  if (row.at(11)) record.playerId = ColumnInt(row[11]);
  record.player = row.at(12).value_or("");
  return record;
}

std::vector<Record> RecordsOf(const std::vector<SqlRow>& rows) {
  std::vector<Record> records;
  records.reserve(rows.size());
  for (const SqlRow& row : rows)
    records.push_back(RecordOf(row));
  return records;
}

}  // namespace

void KeepScoreRecord(SqlConnection& connection, std::int64_t rankedId, int pace, std::int64_t speed,
                     int score, std::int64_t received) {
  const std::vector<SqlValue> board = {std::int64_t{queries::kScoreRecords}, std::int64_t{pace},
                                       speed};
  std::vector<SqlValue> held = board;
  held.emplace_back(std::int64_t{score});
  KeepRecord(connection, board, connection.Run(queries::kHoldScoreRecord, held),
             queries::kScoreRecord, rankedId, received);
}

void KeepTimeRecord(SqlConnection& connection, std::int64_t timedId, int board, int pace,
                    std::int64_t speed, std::uint64_t us, std::int64_t received) {
  const std::vector<SqlValue> key = {std::int64_t{board}, std::int64_t{pace}, speed};
  std::vector<SqlValue> held = key;
  held.emplace_back(static_cast<std::int64_t>(us));
  KeepRecord(connection, key, connection.Run(queries::kHoldTimeRecord, held), queries::kTimeRecord,
             timedId, received);
}

void RebuildBoardRecords(SqlConnection& connection, std::optional<int> timed, Speed speed,
                         int pace) {
  const std::vector<SqlValue> board = {BoardNumber(timed), std::int64_t{pace},
                                       static_cast<std::int64_t>(speed)};
  connection.Run(queries::kHoldBoardRecords, board);
  connection.Run(queries::kDropBoardRecords, board);
  connection.Run(timed ? queries::kRebuildTimeRecords : queries::kRebuildScoreRecords, board);
  connection.Run(timed ? queries::kKeepTimeHolder : queries::kKeepScoreHolder, board);
  connection.Run(queries::kDropEmptyHolder, board);
}

bool BoardRecordsStand(SqlConnection& connection, std::optional<int> timed, Speed speed, int pace,
                       std::int64_t run) {
  std::vector<SqlValue> board = {BoardNumber(timed), std::int64_t{pace},
                                 static_cast<std::int64_t>(speed)};
  if (!connection.Run(timed ? queries::kStaleTimeRecord : queries::kStaleScoreRecord, board)
           .empty())
    return false;
  board.emplace_back(run);
  return connection
      .Run(timed ? queries::kTimeBeatsEarlierRecords : queries::kScoreBeatsEarlierRecords, board)
      .empty();
}

void RebuildEveryBoardsRecords(SqlConnection& connection) {
  connection.Run(queries::kRebuildEveryScoreRecords, {});
  connection.Run(queries::kRebuildEveryTimeRecords, {});
  connection.Run(queries::kKeepEveryHolder, {});
}

std::vector<Record> ReadBoardRecords(SqlConnection& connection, std::optional<int> timed,
                                     Speed speed, int pace, int limit, int offset) {
  return RecordsOf(connection.Run(
      queries::kBoardRecords,
      {BoardNumber(timed), std::int64_t{pace}, static_cast<std::int64_t>(speed),
       std::int64_t{std::max(offset, 0)}, std::int64_t{std::clamp(limit, 0, kMostRecords)}}));
}

std::vector<Record> ReadNewestRecords(SqlConnection& connection, int most) {
  return RecordsOf(
      connection.Run(queries::kNewestRecords, {std::int64_t{std::clamp(most, 0, kMostRecords)}}));
}

}  // namespace zizuvu
