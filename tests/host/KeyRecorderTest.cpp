#ifdef ZIZUVU_HAS_WINDOW

#include "host/output/KeyRecorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "UnderFileSizeLimit.h"
#include "host/keys/LoadKeyScript.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// The process id keeps test programs that run at the same time off each other's files.
std::string TempPath(const char* name) {
  return (fs::temp_directory_path() /
          (std::string("zizuvu-") + std::to_string(::getpid()) + "-" + name))
      .string();
}

RecordingStart StartWithSeed(std::uint32_t seed) {
  return {std::string(ProgramVersion()), seed, 120, std::nullopt};
}

RecordingEnd EndAt(std::uint64_t t_us) {
  return {.score = 0, .t_us = t_us, .stateChecksum = 0};
}

TEST(KeyRecorder, WritesAKeyScriptThatReadsBack) {
  const std::string path = TempPath("recording.keys");
  KeyRecorder recorder;
  ASSERT_TRUE(recorder.Open(path, StartWithSeed(42)));
  const Key keys[] = {Key::Char('"'), Key::Extended(77), Key::Char(13)};
  recorder.Keys(1000, keys, 3);
  recorder.Break(2000);
  recorder.End(EndAt(2000));
  ASSERT_TRUE(recorder.Close());
  KeyScript script;
  std::string error;
  ASSERT_TRUE(LoadKeyScript(path, script, error)) << error;
  // The keys stand second, the time 2000 third and the break fourth: the time gets a command of
  // its own ahead of the event it belongs to.
  ASSERT_EQ(script.commands.size(), 5u);
  const std::span<const Key> typed = script.KeysOf(script.commands[1]);
  EXPECT_EQ(std::vector<Key>(typed.begin(), typed.end()),
            std::vector<Key>(std::begin(keys), std::end(keys)));
  EXPECT_EQ(script.commands[2].number, 2000u);
  EXPECT_EQ(script.commands[3].kind, ScriptCommand::Kind::Break);
  fs::remove(path);
}

TEST(KeyRecorder, AFullDiskIsReportedOnceAndLeavesNoTruncatedRecording) {
  const std::string path = TempPath("full.keys");
  // The limit holds for a child process, which reports by exit code: 1 when the recording didn't
  // open, 2 when Close claimed success, and 0 for the expected failure.
  const auto child = test::UnderFileSizeLimit(1024, [&] {
    KeyRecorder recorder;
    if (!recorder.Open(path, StartWithSeed(1))) return 1;
    const Key right = Key::Extended(77);
    for (std::uint64_t t = 1; t <= 1000; ++t)
      recorder.Keys(t * 1000, &right, 1);
    recorder.End(EndAt(2'000'000));
    return recorder.Close() ? 2 : 0;
  });
  EXPECT_EQ(child.exitCode, 0);
  // Comparing the whole of standard error also proves that the message comes once, though many
  // keys follow the failed write.
  EXPECT_EQ(child.standardError, "zizuvu: cannot write the recording '" + path +
                                     "': File too large; the rest of the game is not recorded\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST(KeyRecorder, ARecordingThatCannotBeginIsRefused) {
  const std::string link = TempPath("full-link.keys");
  // /dev/full opens normally but fails each write for lack of space, so Open can refuse it only if
  // the start of the recording is really written out before it returns.
  fs::create_symlink("/dev/full", link);
  KeyRecorder recorder;
  EXPECT_FALSE(recorder.Open(link, StartWithSeed(1)));
  EXPECT_EQ(recorder.Error(), "No space left on device");
  // Removes the link itself, not the device it points to.
  fs::remove(link);
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
