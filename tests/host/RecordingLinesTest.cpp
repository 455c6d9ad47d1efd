#include "host/recording/RecordingLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zizuvu {
namespace {

using Kind = RecordingLine::Kind;

TEST(RecordingLines, TellsEachLineWhatItIsToTheFormat) {
  const struct {
    const char* line;
    Kind kind;
    const char* name;
    const char* value;
    std::uint64_t at_us;
  } cases[] = {
      {"# seed 7", Kind::Comment, "seed", "7", 0},
      {"# high-dat none\r", Kind::Comment, "high-dat", "none", 0},
      {"# version ", Kind::Comment, "version", "", 0},
      {"#  pace 60", Kind::Comment, "", "pace 60", 0},
      {"# note", Kind::Other, "", "", 0},
      {"at 18446744073709551615", Kind::At, "", "", 18446744073709551615u},
      {"at 12x", Kind::Other, "", "", 0},
      {"at -1", Kind::Other, "", "", 0},
      {"key Left Right", Kind::Keys, "", "Left Right", 0},
      {"keys Left", Kind::Other, "", "", 0},
      {"quit", Kind::Other, "", "", 0},
      {"", Kind::Other, "", "", 0},
  };
  for (const auto& c : cases) {
    const std::string text = std::string(c.line) + "\n";
    RecordingLines lines(text);
    const std::optional<RecordingLine> line = lines.Next();
    ASSERT_TRUE(line.has_value()) << c.line;
    EXPECT_EQ(line->kind, c.kind) << c.line;
    EXPECT_EQ(line->name, c.name) << c.line;
    EXPECT_EQ(line->value, c.value) << c.line;
    EXPECT_EQ(line->at_us, c.at_us) << c.line;
    EXPECT_FALSE(lines.Next().has_value()) << c.line;
  }
}

TEST(RecordingLines, ReadsEveryLineOnceTheLastWithOrWithoutItsEnd) {
  for (const std::string text : {"a\n\nb\r\nc", "a\n\nb\r\nc\n"}) {
    std::vector<std::string> read;
    RecordingLines lines(text);
    while (const std::optional<RecordingLine> line = lines.Next())
      read.emplace_back(line->text);
    EXPECT_EQ(read, (std::vector<std::string>{"a", "", "b", "c"})) << text;
  }
}

}  // namespace
}  // namespace zizuvu
