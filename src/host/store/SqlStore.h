#pragma once

#include "host/store/ConnectionPool.h"
#include "host/store/Store.h"

namespace zizuvu {

// The store over SQL, the same statements for SQLite and PostgreSQL: only
// the connections differ.
class SqlStore : public Store {
 public:
  // Migrates the schema through a first connection; throws StoreUnavailable.
  explicit SqlStore(ConnectionPool::Opener open);

  StoredRun AddRun(const NewRun& run) override;
  std::optional<StoredRun> Run(std::int64_t id) override;
  std::optional<std::string> Recording(std::int64_t id) override;
  bool SetRunHidden(std::int64_t run, bool hidden) override;
  bool DeleteRun(std::int64_t run) override;
  std::vector<std::int64_t> RunIdsAfter(std::int64_t after, int most) override;
  Board ReadBoard(const BoardQuery& query) override;
  std::vector<Record> ReadRecords(std::optional<int> timed, Speed speed, int pace, int limit,
                                  int offset) override;
  std::vector<Record> NewestRecords(int most) override;
  std::optional<StoredPlayer> Player(std::int64_t id) override;
  std::optional<PlayerRef> PlayerByKey(const std::string& keyHash) override;
  bool RenamePlayer(std::int64_t id, const std::string& name) override;
  std::vector<PlayerRun> PlayerRuns(std::int64_t id, int offset, int limit,
                                    bool withHidden) override;
  std::vector<PersonalBest> PersonalBests(std::int64_t id) override;
  std::vector<PlayerRef> FindPlayers(const std::string& text, int offset, int limit) override;
  std::int64_t Generation() override;

 private:
  // Runs `work` in a transaction, again when a conflict with another
  // aborted it.
  template <typename Work>
  auto Transacted(Work work);

  ConnectionPool pool_;
};

}  // namespace zizuvu
