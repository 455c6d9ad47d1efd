#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "hall/HallRecordings.h"
#include "host/ProgramProcess.h"
#include "host/ScratchDirectory.h"
#include "host/headless/ScratchDirectory.h"
#include "host/replay/ReplayChild.h"
#include "host/replay/ReplayReport.h"
#include "host/replay/ScratchSpace.h"

namespace zizuvu {
namespace {

using test::NamedGameScript;
using test::RecordingOf;
using test::ReplayHere;

// A tmpfs of `pages` pages, made TMPDIR while it lives, with all but `free`
// pages taken by a file; none where mounting is refused (not root).
class SmallDisk {
 public:
  SmallDisk(int pages, int free) {
    std::string directory =
        std::filesystem::temp_directory_path().string() + "/zizuvu-small-disk-XXXXXX";
    if (!mkdtemp(directory.data())) return;
    directory_ = directory;
    const long page = sysconf(_SC_PAGESIZE);
    const std::string size = "size=" + std::to_string(pages * page);
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, size.c_str()) != 0) {
      why_ = std::strerror(errno);
      return;
    }
    mounted_ = true;
    std::ofstream(directory + "/filler") << std::string((pages - free) * page, 'x');
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    setenv("TMPDIR", directory.c_str(), 1);
  }
  ~SmallDisk() {
    if (mounted_) {
      oldTmp_.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", oldTmp_.c_str(), 1);
      umount2(directory_.c_str(), MNT_DETACH);
    }
    if (!directory_.empty()) rmdir(directory_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return directory_; }
  const std::string& Why() const { return why_; }

 private:
  std::string directory_, oldTmp_, why_;
  bool mounted_ = false;
};

TEST(FullDisk, AScratchDirectoryThatTakesNoHighDatIsTheReplaysFaultNotTheRecordings) {
  const std::string text = RecordingOf(NamedGameScript("Alice"));
  const test::InScratchDirectory scratch;
  // Every write to /dev/full fails as a full disk does.
  std::filesystem::create_symlink("/dev/full", "HIGH.DAT");
  const ReplayReport report = ReplayGames(text);
  EXPECT_EQ(report.verdict.kind, Verdict::Kind::Unable) << report.verdict.text;
  EXPECT_NE(report.verdict.text.find("No space left on device"), std::string::npos)
      << report.verdict.text;
  EXPECT_TRUE(report.games.empty());
}

TEST(FullDisk, ADiskThatFillsWhenTheGameSavesIsTheReplaysFaultNotTheRecordings) {
  const std::string text = RecordingOf(NamedGameScript("Alice"));
  {
    // Room for HIGH.DAT and not for the new one that replaces it.
    const SmallDisk disk(4, 1);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.Why();
    const ReplayReport report = ReplayHere(text);
    EXPECT_EQ(report.verdict.kind, Verdict::Kind::Unable) << report.verdict.text;
    EXPECT_NE(report.verdict.text.find("run-time error 28"), std::string::npos)
        << report.verdict.text;
    EXPECT_TRUE(report.games.empty());
  }
  // The same recording on a disk with room.
  EXPECT_EQ(ReplayHere(text).verdict.kind, Verdict::Kind::Ok);
}

// The same through the hall's replay child: what the game writes as it
// stops is never taken for the child's report.
TEST(FullDisk, AChildWhoseDiskFillsWhenTheGameSavesSaysItWasUnable) {
  const std::string text = RecordingOf(NamedGameScript("Alice"));
  const SmallDisk disk(4, 1);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.Why();
  const ChildReplay replay = ReplayInChild(ZIZUVU_REPLAY_PROGRAM, text, test::AsTheServer());
  EXPECT_EQ(replay.report.verdict.kind, Verdict::Kind::Unable) << replay.report.verdict.text;
  EXPECT_NE(replay.report.verdict.text.find("run-time error 28"), std::string::npos)
      << replay.report.verdict.text;
  EXPECT_TRUE(replay.report.games.empty());
}

TEST(FullDisk, VerifySaysItCouldNotReplayAndExits74) {
  test::ProgramProcess run;
  run.WriteFile("rec.keys", RecordingOf(NamedGameScript("Alice")));
  const SmallDisk disk(4, 0);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.Why();
  EXPECT_EQ(run.RunWith("export TMPDIR='" + disk.Path() + "';", "--verify rec.keys", "/dev/null"),
            74)
      << run.Stdout();
  EXPECT_EQ(run.Stdout(),
            "rec.keys: unable: cannot write HIGH.DAT in the scratch directory: No space left on "
            "device\n");
}

TEST(FullDisk, TheScratchSpaceProbeFindsAFullDiskAndLeavesNothingOnIt) {
  EXPECT_EQ(ScratchSpaceProblem(), std::nullopt);
  const SmallDisk disk(4, 0);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << disk.Why();
  const std::optional<std::string> problem = ScratchSpaceProblem();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("No space left on device"), std::string::npos) << *problem;
  const auto entries = std::filesystem::directory_iterator(ScratchBase());
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);  // the filler alone
}

}  // namespace
}  // namespace zizuvu
