/*
 * Takes the 25-byte score record both ways: bytes are parsed into an entry, its name and score are
 * compared, and the entry is formatted back and matched byte for byte with the input. Leftover
 * bytes after a name and an oversized length byte must therefore survive the trip. The last test
 * only parses, walking the table file in the source tree to check its order, characters and
 * padding.
 */
#include <gtest/gtest.h>

#include <string>

#include "HighScoreFixture.h"
#include "highscore/HighScoreRecord.h"

namespace zizuvu::test {
namespace {

struct RecordCase {
  const char* label;
  Bytes record;
  std::string wantName;
  std::int32_t wantScore;
};

TEST(HighScoreRecord, ParsesAndWritesBackEveryByte) {
  Bytes overlong = Record("ABCDEFGHIJKLMNOPQRST", 7);
  // The name field holds 20 characters, so the parsed name stops at 20, yet the byte 200 itself
  // has to come back when the entry is formatted.
  overlong[0] = 200;
  const std::vector<RecordCase> cases = {
      {"plain", Record("Ann", 1234), "Ann", 1234},
      {"bytes after the name", Record("Bo", 99, "leftover", 0x55), "Bo", 99},
      {"empty name", Record("", 5, "old name"), "", 5},
      {"twenty characters", Record("ABCDEFGHIJKLMNOPQRST", 20000), "ABCDEFGHIJKLMNOPQRST", 20000},
      {"negative score", Record("Neg", -2), "Neg", -2},
      {"lowest score", Record("Low", INT32_MIN), "Low", INT32_MIN},
      {"highest score", Record("High", INT32_MAX), "High", INT32_MAX},
      {"control codes and the top half", Record(std::string("\x1b\x00\xff", 3), 1),
       std::string("\x1b\x00\xff", 3), 1},
      {"length byte above 20 reads 20 characters", overlong, "ABCDEFGHIJKLMNOPQRST", 7},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.label);
    const HighScoreEntry entry =
        ParseHighScoreRecord(std::span<const std::uint8_t, kHighRecordSize>(c.record));
    EXPECT_EQ(HighScoreName(entry), c.wantName);
    EXPECT_EQ(entry.Score, c.wantScore);
    const HighRecord back = FormatHighScoreRecord(entry);
    EXPECT_EQ(Bytes(back.begin(), back.end()), c.record);
  }
}

TEST(HighScoreRecord, ScoreIsLittleEndian) {
  HighScoreEntry entry;
  // Four different byte values, so a swap of any two shows up.
  entry.Score = 0x01020304;
  const HighRecord record = FormatHighScoreRecord(entry);
  EXPECT_EQ(record[21], 0x04);
  EXPECT_EQ(record[22], 0x03);
  EXPECT_EQ(record[23], 0x02);
  EXPECT_EQ(record[24], 0x01);
}

// The table shipped with the game: ten entries, best first, each name's
// unused bytes zero.
TEST(DefaultHighScoreFile, ParsesAndIsDescending) {
  const Bytes file = ReadFile(std::string(ZIZUVU_SOURCE_DIR) + "/data/HIGH.DAT");
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kHighFileSize));
  std::int32_t previous = INT32_MAX;
  for (int i = 0; i < kHighRecordCount; ++i) {
    SCOPED_TRACE(i + 1);
    // Record i starts at i * 25, so the tenth covers bytes 225 to 249. The size assertion above
    // keeps this view inside the file.
    const std::span<const std::uint8_t, kHighRecordSize> record(file.data() + i * kHighRecordSize,
                                                                kHighRecordSize);
    const HighScoreEntry entry = ParseHighScoreRecord(record);
    const int length = entry.Name[0];
    // These two are assertions because the loops below index Name by length; a bad length must end
    // the test first.
    ASSERT_GE(length, 1);
    ASSERT_LE(length, kNameCapacity);
    for (int b = 1; b <= length; ++b) {
      EXPECT_GE(entry.Name[b], 0x20);
      EXPECT_LT(entry.Name[b], 0x7F);
    }
    for (int b = length + 1; b <= kNameCapacity; ++b)
      EXPECT_EQ(entry.Name[b], 0);
    EXPECT_GT(entry.Score, 0);
    // Strictly less: two equal scores in a row would fail.
    EXPECT_LT(entry.Score, previous);
    previous = entry.Score;
  }
}

}  // namespace
}  // namespace zizuvu::test
