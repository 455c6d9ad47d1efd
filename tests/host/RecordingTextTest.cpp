#include "host/recording/RecordingText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zizuvu {
namespace {

// A recording cut where it stands is the text the run's end would write
// there: the browser offers such a cut after each game, and the replay must
// quit at that moment.
TEST(RecordingCut, IsWhatTheEndWouldWrite) {
  struct Case {
    const char* name;
    std::uint64_t end_us;
    const char* expectedTail;
  };
  const RecordingEnd checks{120, 0, 0xfedcba9876543210ULL};
  for (const Case& c : {Case{"after the last keys", 900, "at 900\nquit\n"},
                        Case{"at the time of the last keys", 500, "quit\n"}}) {
    SCOPED_TRACE(c.name);
    std::string written;
    RecordingText text([&](std::string_view piece) { written += piece; });
    text.Start({"1.0", 7, 120, std::nullopt});
    text.Keys(500, std::vector<Key>{Key::Char(' ')});
    const std::string before = written;
    RecordingEnd end = checks;
    end.t_us = c.end_us;

    const std::string cut = text.Ending(end);
    EXPECT_EQ(written, before) << "nothing is written by the cut";
    EXPECT_EQ(cut, c.expectedTail + EndLines(end));
    text.End(end);
    EXPECT_EQ(written, before + cut);
  }
}

TEST(RecordingText, NamesItsFormatRightAfterTheHeaderBeforeTheChecks) {
  std::string written;
  RecordingText text([&](std::string_view piece) { written += piece; });
  text.Start({"1.0", 7, 120, std::nullopt});
  EXPECT_EQ(written,
            "# zizuvu key recording: replay with zizuvu --headless --seed 7 --keys FILE\n"
            "# format 1\n# version 1.0\n# seed 7\n# fps 120\n# high-dat none\n");
  EXPECT_TRUE(ReadChecks(written).KnownFormat());
}

}  // namespace
}  // namespace zizuvu
