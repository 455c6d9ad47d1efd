#include "host/recording/RecordingChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace zizuvu {
namespace {

// A recording's start lines with one of them given as `fps` and `highDat`.
std::string StartText(const std::string& fps, const std::string& highDat) {
  return "# version 1.0\n# seed 7\n# fps " + fps + "\n# high-dat " + highDat + "\nkey a\n";
}

// A table of `bytes` bytes in the recording's hex form.
std::string HexTable(std::size_t bytes) {
  // Two characters make a byte: 250 bytes become 500 characters, and the "0" added in the
  // odd-digit case makes 501.
  std::string hex;
  for (std::size_t i = 0; i < bytes; ++i)
    hex += "0" + std::to_string(i % 10);
  return hex;
}

struct StartCase {
  const char* name;
  std::string fps;
  std::string highDat;
  bool good;
};

// GoogleTest finds this by the argument's type and prints the row's name when a case fails, in
// place of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

class RecordingStartLines : public testing::TestWithParam<StartCase> {};

TEST_P(RecordingStartLines, AreReadOnlyWhenEveryValueIsOneARunCanHave) {
  const StartCase& c = GetParam();
  const RecordingChecks checks = ReadChecks(StartText(c.fps, c.highDat));
  ASSERT_EQ(checks.start.has_value(), c.good);
  if (!c.good) return;
  EXPECT_EQ(checks.start->seed, 7u);
  EXPECT_EQ(std::to_string(checks.start->framesPerSecond), c.fps);
  EXPECT_EQ(checks.start->highDat.has_value(), c.highDat != "none");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingStartLines,
    testing::Values(StartCase{"TheUsualFrameRate", "120", HexTable(250), true},
                    StartCase{"NoFrameHeldBack", "0", HexTable(250), true},
                    StartCase{"TheFastestFrameRate", "100000", HexTable(250), true},
                    StartCase{"NoHighDat", "120", "none", true},
                    StartCase{"ANegativeFrameRate", "-1", HexTable(250), false},
                    StartCase{"AFrameRateTooHigh", "100001", HexTable(250), false},
                    StartCase{"ATableOfTwice250Bytes", "120", HexTable(500), false},
                    StartCase{"ATableOneByteShort", "120", HexTable(249), false},
                    StartCase{"ATableOneByteLong", "120", HexTable(251), false},
                    StartCase{"AnEmptyTable", "120", "", false},
                    StartCase{"AnOddHexDigit", "120", HexTable(250) + "0", false}),
    [](const testing::TestParamInfo<StartCase>& row) { return std::string(row.param.name); });

TEST(RecordingStartLines, WriteAndReadBackTheSameStart) {
  // The seed is the highest 32-bit value and the table holds bytes above 127, which a signed
  // number or a signed char would spoil on the way.
  const RecordingStart start{"1.0", 4294967295u, 0, std::string(250, '\xAB')};
  const RecordingChecks checks = ReadChecks(StartLines(start));
  ASSERT_TRUE(checks.start.has_value());
  EXPECT_EQ(checks.start->version, start.version);
  EXPECT_EQ(checks.start->seed, start.seed);
  EXPECT_EQ(checks.start->framesPerSecond, start.framesPerSecond);
  EXPECT_EQ(checks.start->highDat, start.highDat);
}

TEST(RecordingPaceLine, IsThePaceWithinItsRangeElseFullSpeed) {
  // A carriage return before the line end and a missing last line end are both accepted, and the
  // first of two pace lines counts. With two spaces after the sign it is no pace line, so the pace
  // stays 100.
  const struct {
    const char* text;
    int pace;
  } cases[] = {
      {"# seed 1\n# pace 50\nat 1\n", 50},
      {"# pace 99\r\n", 99},
      {"# pace 49\n", 100},
      {"# pace 100\n", 100},
      {"# pace 7x\n", 100},
      {"at 1\n", 100},
      {"key Space\n#  pace 60\n", 100},
      {"x\n# pace 75", 75},
      {"# pace 60\n# pace 70\n", 60},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadChecks(c.text).pace, c.pace) << c.text;
}

TEST(RecordingPaceLine, IsWrittenOnlyBelowTheFullPaceAndReadBack) {
  for (const int pace : {50, 60, 99, 100}) {
    RecordingStart start{"1.0", 7, 120, std::nullopt};
    start.pace = pace;
    const std::string lines = StartLines(start);
    // At 100 no line is written, and the reader's default gives 100 back.
    EXPECT_EQ(lines.find("# pace ") != std::string::npos, pace < 100) << lines;
    const RecordingChecks checks = ReadChecks(lines);
    EXPECT_EQ(checks.pace, pace);
    ASSERT_TRUE(checks.start.has_value());
    EXPECT_EQ(checks.start->pace, pace);
  }
  // The full pace's lines are those of a recording made before paces were.
  EXPECT_EQ(StartLines({"1.0", 7, 120, std::nullopt}),
            "# version 1.0\n# seed 7\n# fps 120\n# high-dat none\n");
}

TEST(RecordingFormatLine, NamesTheFormatAndWithoutOneARecordingIsOfTheFirst) {
  const std::string checks =
      "# version 1.0\n# seed 7\n# fps 120\n# high-dat none\n# score 1\n# time-us 2\n"
      "# digest 0123456789abcdef\n";
  const struct {
    std::string text;
    std::string format;
    bool known;
  } cases[] = {
      {checks, "1", true},
      {FormatLine() + checks, "1", true},
      {"# format 1\r\n" + checks, "1", true},
      {"# format 2\n" + checks, "2", false},
      {"# format 01\n" + checks, "01", false},
      {"# format one\n" + checks, "one", false},
      {"# format 2\n# format 1\n" + checks, "2", false},
      {"# format 1\n# format 2\n" + checks, "1", true},
  };
  for (const auto& c : cases) {
    const RecordingChecks read = ReadChecks(c.text);
    EXPECT_EQ(read.format, c.format) << c.text;
    EXPECT_EQ(read.KnownFormat(), c.known) << c.text;
    // Nothing of a format this program does not read is taken for a check.
    EXPECT_EQ(read.start.has_value(), c.known) << c.text;
    EXPECT_EQ(read.end.has_value(), c.known) << c.text;
    EXPECT_EQ(read.version, "1.0") << c.text;
  }
  EXPECT_EQ(FormatLine(), "# format 1\n");
}

}  // namespace
}  // namespace zizuvu
