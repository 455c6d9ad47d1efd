#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "host/store/Store.h"
#include "store/TestDatabase.h"

namespace zizuvu::test {
namespace {

// What a child process reports of the run it was asked to store.
enum ChildReport : int { kThrewUnavailable = 10, kStored = 11, kFailedOtherwise = 12 };

// Gives -1 for a child ended by a signal; no ChildReport has that value, so a crash cannot pass
// for a report.
int WaitForExit(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SqliteStore, ARunStoredSurvivesAKillOfTheServerRightAfter) {
  TestDatabase database(StoreKind::Sqlite);
  // The store is a temporary and is closed before the fork, as an SQLite connection must not be
  // carried into a child.
  OpenStore(database.Where())->AddRun(MakeRun("before", {MakeGame("g0", 100)}));
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Stays 0 if storing throws, which the parent's check for an id above 0 turns into a failure.
    std::int64_t id = 0;
    try {
      id = OpenStore(database.Where())
               ->AddRun(MakeRun("killed right after", {MakeGame("g1", 700, 3, "ZED")}))
               .id;
    } catch (...) {
    }
    (void)!write(pipeFds[1], &id, sizeof id);
    pause();
    _exit(0);
  }
  // With this end closed, a child that dies early makes the read return 0 bytes instead of
  // blocking for ever.
  close(pipeFds[1]);
  std::int64_t id = 0;
  ASSERT_EQ(read(pipeFds[0], &id, sizeof id), static_cast<ssize_t>(sizeof id));
  close(pipeFds[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_GT(id, 0);

  const std::unique_ptr<Store> store = OpenStore(database.Where());
  const std::optional<StoredRun> run = store->Run(id);
  ASSERT_TRUE(run.has_value());
  ASSERT_EQ(run->games.size(), 1u);
  EXPECT_EQ(run->games[0].name, "ZED");
  // 700 beats the earlier run's 100; the total of 2 below shows that run is still there.
  EXPECT_EQ(run->games[0].rank, 1);
  EXPECT_EQ(store->Recording(id), "killed right after");
  EXPECT_EQ(store->ReadBoard({}).total, 2);
}

TEST(SqliteStore, AFullDiskFailsTheRunAndKeepsEveryEarlierOne) {
  TestDatabase database(StoreKind::Sqlite);
  std::vector<StoredRun> earlier;
  {
    const std::unique_ptr<Store> store = OpenStore(database.Where());
    for (int i = 0; i < 5; ++i) {
      const std::string text = "run " + std::to_string(i);
      earlier.push_back(store->AddRun(MakeRun(text, {MakeGame(text, 100 * (i + 1))})));
    }
  }
  // A child whose files may not grow past what the database holds now: the
  // large run it is asked to store finds the disk full.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int report = kFailedOtherwise;
    try {
      const std::unique_ptr<Store> store = OpenStore(database.Where());
      std::uintmax_t largest = 0;
      for (const auto& file : std::filesystem::directory_iterator(database.Directory()))
        largest = std::max(largest, file.file_size());
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{largest + 4096, largest + 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      try {
        store->AddRun(MakeRun(std::string(4 << 20, 'k'), {MakeGame("big", 99999)}));
        report = kStored;
      } catch (const StoreUnavailable&) {
        // The store still answers from what it holds.
        if (store->ReadBoard({}).total == 5) report = kThrewUnavailable;
      }
    } catch (...) {
    }
    _exit(report);
  }
  ASSERT_EQ(WaitForExit(child), kThrewUnavailable);

  const std::unique_ptr<Store> store = OpenStore(database.Where());
  for (const StoredRun& run : earlier) {
    const std::optional<StoredRun> read = store->Run(run.id);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->identity, run.identity);
    EXPECT_EQ(read->games.at(0).score, run.games.at(0).score);
    EXPECT_EQ(store->Recording(run.id), "run " + std::to_string(run.id - earlier[0].id));
  }
  const Board board = store->ReadBoard({});
  EXPECT_EQ(board.total, 5);
  EXPECT_NE(board.entries.at(0).score, 99999);
  EXPECT_EQ(store->Generation(), earlier.back().id);
}

TEST(SqliteStore, AFileThatCannotBeOpenedIsUnavailable) {
  TestDatabase database(StoreKind::Sqlite);
  EXPECT_THROW(OpenStore(database.Directory() + "/no/such/folder/hall.sqlite"), StoreUnavailable);
}

}  // namespace
}  // namespace zizuvu::test
