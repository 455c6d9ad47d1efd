#include "host/headless/ScratchDirectory.h"
#include "host/replay/ScratchRoot.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// TMPDIR set to a directory of the test's own while it lives.
class OwnTemporaryDirectory {
 public:
  OwnTemporaryDirectory() {
    char pattern[] = "/tmp/zizuvu-scratch-test-XXXXXX";
    path_ = mkdtemp(pattern);
    const char* before = std::getenv("TMPDIR");
    if (before) before_ = before;
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~OwnTemporaryDirectory() {
    if (before_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", before_.c_str(), 1);
    }
    fs::remove_all(path_);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  std::string before_;
};

// A process number no process has: one that has just ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

void Write(const fs::path& path) {
  std::ofstream(path) << "x";
}

// A server that starts removes what replays of servers no longer running
// left, and nothing else: not a live server's, not another name, not what
// a link points to.
TEST(PrepareScratchRoot, RemovesOnlyWhatEndedServersLeft) {
  const OwnTemporaryDirectory temporary;
  const fs::path outside = temporary.Path() / "outside";
  fs::create_directory(outside);
  Write(outside / "keep");
  ASSERT_EQ(PrepareScratchRoot(), "");
  const fs::path root = ScratchRoot();
  ASSERT_EQ(root.parent_path(), temporary.Path());

  const std::string dead = std::to_string(EndedProcess());
  const fs::path stale = root / (dead + "-abcdef");
  fs::create_directories(stale / "deeper");
  Write(stale / "HIGH.DAT");
  Write(stale / "deeper" / "file");
  fs::create_directory_symlink(outside, stale / "link");
  fs::create_directory_symlink(outside, root / (dead + "-linked"));
  const fs::path ours = root / (std::to_string(getpid()) + "-ghijkl");
  fs::create_directory(ours);
  const fs::path live = root / "1-mnopqr";
  fs::create_directory(live);
  const fs::path other = root / "notes";
  fs::create_directory(other);

  ASSERT_EQ(PrepareScratchRoot(), "");
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / (dead + "-linked"))));
  EXPECT_FALSE(fs::exists(ours)) << "a directory in this process's name is a previous one's";
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(outside / "keep"));
}

TEST(PrepareScratchRoot, RefusesARootThatIsALinkOrOthersMayWrite) {
  const OwnTemporaryDirectory temporary;
  const fs::path root = ScratchRoot();
  fs::create_directory(temporary.Path() / "elsewhere");
  fs::create_directory_symlink(temporary.Path() / "elsewhere", root);
  EXPECT_NE(PrepareScratchRoot(), "");
  fs::remove(root);
  fs::create_directory(root);
  fs::permissions(root, fs::perms::all);
  EXPECT_NE(PrepareScratchRoot(), "");
  fs::permissions(root, fs::perms::owner_all);
  EXPECT_EQ(PrepareScratchRoot(), "");
}

TEST(ScratchDirectory, IsRemovedWithWhatItHolds) {
  const OwnTemporaryDirectory temporary;
  ASSERT_EQ(PrepareScratchRoot(), "");
  const fs::path outside = temporary.Path() / "outside";
  fs::create_directory(outside);
  Write(outside / "keep");
  fs::path made;
  {
    const ScratchDirectory scratch(ScratchPatternInRoot(), std::nullopt);
    made = scratch.Path();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.parent_path(), fs::path(ScratchRoot()));
    Write(made / "HIGH.DAT");
    fs::create_directory_symlink(outside, made / "link");
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::exists(outside / "keep"));
}

}  // namespace
}  // namespace zizuvu
