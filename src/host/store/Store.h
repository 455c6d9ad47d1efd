#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/store/BoardPeriod.h"
#include "host/store/Record.h"
#include "host/store/Speed.h"

namespace zizuvu {

// The boards of times, fastest first: the full clear, from a game's start
// to the last level cleared, and each level's clear, from its first serve to
// its last brick. The numbers are kept in the database.
inline constexpr int kFullClearBoard = 0;
inline constexpr int kLevelBoards = 17;  // boards 1..17, each its level's

// A game's time on a board of times.
struct BoardTime {
  int board = kFullClearBoard;
  std::uint64_t us = 0;
};

// A game that ended in a verified recording, as the replay saw it.
struct StoredGame {
  int score = 0;
  int level = 0;
  std::optional<std::string> name;  // UTF-8; none when the game asked for no name
  std::uint64_t virtualUs = 0;      // from its start at the title to its end
  std::string identity;             // the same start and keys up to its end give the same
  Speed speed = Speed::Normal;
  // Filled in when read back: the game's place on the all-time board of its
  // pace and speed, for the one game its run ranks; none for the others.
  std::optional<std::int64_t> rank;
  std::vector<BoardTime> times = {};  // on the boards of times it has a place on; not read back
};

// A player as the boards and runs name it: the name they chose, never the
// game's own name entry.
struct PlayerRef {
  std::int64_t id = 0;
  std::string name;
};

// Who submits a run: the SHA-256 (hex) of their key, and the name they
// sent, if any. A key the store knows names that player, renamed when the
// name differs; an unknown key with a name makes a new player; an unknown
// key without one leaves the run anonymous.
struct PlayerClaim {
  std::string keyHash;
  std::optional<std::string> name;
};

struct NewRun {
  std::string identity;  // of the start and the keys with their times, hex: not of the text
  std::string version;
  int pace = 100;
  std::int64_t received = 0;  // Unix seconds
  std::string recording = {};
  std::vector<StoredGame> games = {};
  std::optional<PlayerClaim> player = std::nullopt;
};

struct StoredRun {
  std::int64_t id = 0;
  bool existed = false;  // the same run was stored before, from this text or another
  std::string identity = {};
  std::string version = {};
  int pace = 100;
  std::int64_t received = 0;
  bool hidden = false;                 // off every board, and left out of the export
  std::vector<StoredGame> games = {};  // in the order they were played, each with its rank
  std::optional<PlayerRef> player = std::nullopt;
};

struct BoardQuery {
  int pace = 100;
  BoardPeriod period = BoardPeriod::All;
  std::int64_t at = 0;  // Unix seconds: the board of the period that holds it
  int limit = 20;
  int offset = 0;
  Speed speed = Speed::Normal;
  std::optional<int> timed = std::nullopt;  // a board of times; none for the scores'
};

// The most records one read gives.
inline constexpr int kMostRecords = 100;

struct BoardEntry {
  std::int64_t rank = 0;
  std::string name;  // empty when the game asked for no name
  int score = 0;
  int level = 0;
  std::int64_t received = 0;
  std::int64_t run = 0;
  std::string version = {};                        // that verified the run
  std::uint64_t timeUs = 0;                        // on a board of times
  std::optional<PlayerRef> player = std::nullopt;  // whose run it is
};

struct Board {
  std::int64_t total = 0;  // ranked games on this board in this period, kept as games are added
  std::vector<BoardEntry> entries;
};

struct StoredPlayer {
  PlayerRef player;
  std::string keyHash;
  std::int64_t created = 0;  // Unix seconds
};

// A run of a player's list, newest first.
struct PlayerRun {
  std::int64_t id = 0;
  std::int64_t received = 0;
  std::string version;
  int pace = 100;
  int games = 0;
  std::optional<int> best;  // its best game's score; none when no game ended
  bool hidden = false;
};

// A player's best place on one board of all time: the scores' (board -1)
// or a board of times, at a pace and speed.
struct PersonalBest {
  int board = -1;
  int pace = 100;
  Speed speed = Speed::Normal;
  std::int64_t rank = 0;
  int score = 0;
  std::uint64_t timeUs = 0;  // on a board of times
  std::int64_t run = 0;
};
inline constexpr int kScoreBoard = -1;

// Why the store could not do what was asked: the disk is full, or the
// database is gone (a server reconnects on the next call).
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The hall of fame's runs and ranked games, in SQLite or PostgreSQL. Safe to
// call from several threads at once.
class Store {
 public:
  virtual ~Store() = default;

  // Stores the run with every game it ended, all or nothing, and ranks one
  // of them: its best game of more than 0 points that no other run ranks
  // (the first of equal scores), and on each board of times its fastest
  // game there that no other run places. A run stored before gives back
  // that run with existed set.
  virtual StoredRun AddRun(const NewRun& run) = 0;
  // A hidden run too, so that its owner still finds it.
  virtual std::optional<StoredRun> Run(std::int64_t id) = 0;
  virtual std::optional<std::string> Recording(std::int64_t id) = 0;
  // Takes the run off every board, or puts it back, all or nothing; false
  // when there is no such run. Off the boards its games are ranked and
  // placed as if it had never come: a game it ranked that a later run also
  // ended goes to the first such run that prefers it, and so on. Back, it
  // takes what it had as if it had been added in its turn.
  virtual bool SetRunHidden(std::int64_t run, bool hidden) = 0;
  // Removes the run, its games and its recording for good, off every board
  // as when hidden, all or nothing; false when there is no such run. The
  // same recording can be stored again, as a new run.
  virtual bool DeleteRun(std::int64_t run) = 0;
  // The ids of up to `most` runs after run `after`, in order, hidden runs
  // left out: a page of all the runs, read along their index.
  virtual std::vector<std::int64_t> RunIdsAfter(std::int64_t after, int most) = 0;
  virtual Board ReadBoard(const BoardQuery& query) = 0;
  // The records of one all-time board (`timed`: a board of times, none for
  // the scores'; its speed and pace), oldest first from the `offset`th, at
  // most `limit` (up to kMostRecords), each with when the next came.
  virtual std::vector<Record> ReadRecords(std::optional<int> timed, Speed speed, int pace,
                                          int limit, int offset) = 0;
  // The newest `most` records (up to kMostRecords) of every board, newest first.
  virtual std::vector<Record> NewestRecords(int most) = 0;

  virtual std::optional<StoredPlayer> Player(std::int64_t id) = 0;
  // The player whose key has this hash, or none.
  virtual std::optional<PlayerRef> PlayerByKey(const std::string& keyHash) = 0;
  // False when there is no such player.
  virtual bool RenamePlayer(std::int64_t id, const std::string& name) = 0;
  // Up to `limit` of the player's runs from the `offset`th newest on, read
  // along the index of their runs; their hidden runs only `withHidden`.
  virtual std::vector<PlayerRun> PlayerRuns(std::int64_t id, int offset, int limit,
                                            bool withHidden) = 0;
  // The player's best game on each board of all time they have a place on.
  virtual std::vector<PersonalBest> PersonalBests(std::int64_t id) = 0;
  // Up to `limit` players whose name holds `text`, ASCII letters of either
  // case alike, from the `offset`th newest on.
  virtual std::vector<PlayerRef> FindPlayers(const std::string& text, int offset, int limit) = 0;
  // Changes whenever a run is added, hidden, shown or deleted, a player
  // renamed, or a run stored before given its player, by this or another
  // server: a cache of boards is good as long as this stays the same.
  virtual std::int64_t Generation() = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL, anything else is
// an SQLite file (WAL mode). Runs the schema migrations the database lacks.
// Throws StoreUnavailable when it cannot open or migrate.
std::unique_ptr<Store> OpenStore(const std::string& where);

}  // namespace zizuvu
