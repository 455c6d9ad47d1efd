/*
 * Feeds whole table files to HighTableFault and compares the text it returns, where an empty
 * string means the table passes. Most cases start from one valid table and overwrite a few
 * records, so that a single rule is tested at its edge. The order of scores is not among the
 * rules.
 */
#include <gtest/gtest.h>

#include "highscore/HighScoreFixture.h"
#include "highscore/HighTableCheck.h"

namespace zizuvu::test {
namespace {

// A plain table with the records given in place of its first ones.
Bytes TableWith(int first, const std::vector<Bytes>& records) {
  // `first` counts from 0 but the messages count from 1: TableWith(6, ...) overwrites bytes 150 to
  // 174, reported as record 7. `first` plus the number of records must not exceed 10, or the copy
  // runs past the table.
  Bytes table = TableFile({900, 800, 700, 600, 500, 400, 300, 200, 100, 0});
  for (const Bytes& record : records)
    std::copy(record.begin(), record.end(), table.begin() + first++ * kHighRecordSize);
  return table;
}

TEST(HighTableCheck, PassesWhatTheGameCanWriteAndNamesTheFirstFault) {
  Bytes name21 = Record("", 5);
  // Set by hand to one above the limit of 20; the name itself stays empty, since only the length
  // byte is judged.
  name21[0] = 21;
  const struct {
    const char* what;
    Bytes bytes;
    std::string fault;
  } cases[] = {
      {"the game's own table", ReadFile(ZIZUVU_SOURCE_DIR "/data/HIGH.DAT"), ""},
      {"names of 0 and 20 characters, any bytes",
       TableWith(0, {Record("", 1), Record("\x1b\xff\x01", 2), Record("ABCDEFGHIJKLMNOPQRST", 3)}),
       ""},
      {"scores at the ends of the counter, out of order",
       TableWith(2, {Record("low", -32768), Record("top", 32767)}), ""},
      {"250 bytes of junk", Bytes(250, 'A'),
       "record 1's name is 65 characters long; a name has at most 20"},
      {"a name of 21 characters", TableWith(6, {name21}),
       "record 7's name is 21 characters long; a name has at most 20"},
      {"a score past the counter", TableWith(3, {Record("x", 32768)}),
       "record 4's score 32768 is beyond any the game can make"},
      {"a score below it", TableWith(9, {Record("x", -32769)}),
       "record 10's score -32769 is beyond any the game can make"},
      {"a byte too many", Concat({TableWith(0, {}), Bytes(1, 0)}), "it is 251 bytes long, not 250"},
      {"nothing", Bytes{}, "it is 0 bytes long, not 250"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HighTableFault(c.bytes), c.fault) << c.what;
}

}  // namespace
}  // namespace zizuvu::test
