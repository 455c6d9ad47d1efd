#ifdef ZIZUVU_HAS_WINDOW

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/media/ScreenRender.h"
#include "host/options/OptionParser.h"
#include "host/sdl/HostCard.h"
#include "host/sdl/ScreenshotName.h"

namespace zizuvu {
namespace {

namespace fs = std::filesystem;

// One byte per pixel, row after row, all of one colour. The tests pass 4, which the host line
// doesn't use, so untouched pixels can be told from drawn ones.
std::vector<std::uint8_t> Picture(std::uint8_t colour) {
  return std::vector<std::uint8_t>(kPictureWidth * kPictureHeight, colour);
}

TEST(WindowHostCard, TheEndLineFillsTheLastTextRowAndLeavesTheRestAlone) {
  auto picture = Picture(4);
  DrawHostLine(picture, "Press any key to close");
  const auto lastRow = picture.begin() + (kPictureHeight - kCellHeight) * kPictureWidth;
  EXPECT_TRUE(std::all_of(picture.begin(), lastRow, [](std::uint8_t c) { return c == 4; }));
  EXPECT_TRUE(std::all_of(lastRow, picture.end(), [](std::uint8_t c) { return c == 7 || c == 0; }));
  // The text has 22 characters, so this asks for more than 176 black pixels, an average above 8
  // for each character, spaces included.
  EXPECT_GT(std::count(lastRow, picture.end(), 0), 22 * 8) << "the text is drawn in black";
}

TEST(WindowHostCard, TheHelpCardSitsInsideThePictureAndNamesEveryHostKeyThatHelpNames) {
  auto picture = Picture(4);
  DrawHelpCard(picture, KeyChoice{});
  // The card covers the middle, and a frame of the picture stays visible.
  EXPECT_NE(picture[kPictureWidth * (kPictureHeight / 2) + kPictureWidth / 2], 4);
  for (int x = 0; x < kPictureWidth; ++x) {
    ASSERT_EQ(picture[x], 4) << "top row, x " << x;
    ASSERT_EQ(picture[(kPictureHeight - 1) * kPictureWidth + x], 4) << "bottom row, x " << x;
  }
  // The newline after each line keeps a key's name from being matched across two lines.
  std::string card;
  for (const std::string& line : HelpCardLines(KeyChoice{}))
    card.append(line).push_back('\n');
  for (const char* key : {"F1", "Ctrl+Q", "Alt+Enter", "F12", "Ctrl+F8", "Alt+C", "Alt+M",
                          "Ctrl+Break", "Esc", "Left ", "Right ", "Enter"}) {
    EXPECT_NE(card.find(key), std::string::npos) << key;
    // The help text is searched for the first four characters only: "Alt+Enter" is looked for as
    // "Alt+" and "Ctrl+F8" as "Ctrl", while "F12" is short enough to be matched whole.
    EXPECT_NE(HelpText().find(std::string_view(key).substr(0, 4)), std::string::npos) << key;
  }
}

TEST(WindowHostCard, TheHelpCardNamesTheKeysInForce) {
  std::vector<RefusedKeyLine> refused;
  // Keys may be separated by a comma or by a space, and the card shows both with ", ". Right isn't
  // chosen here, so it keeps its default key. The padding starts each description at the same
  // column, 16 characters in.
  const KeyChoice keys =
      ChooseKeys({{GameKey::Left, "Left, A"}, {GameKey::Pause, "P Space"}}, refused);
  const std::vector<std::string> lines = HelpCardLines(keys);
  const auto has = [&](std::string_view wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  };
  EXPECT_TRUE(has("  Left, A       move the paddle left"));
  EXPECT_TRUE(has("  Right         move the paddle right"));
  EXPECT_TRUE(has("  P, Space      pause; any key goes on"));
  auto picture = Picture(4);
  DrawHelpCard(picture, keys);
  auto shown = Picture(4);
  DrawHelpCard(shown, KeyChoice{});
  EXPECT_NE(picture, shown) << "the card draws the keys it names";
}

// The prompt at the card's foot stands apart: the text row above it is
// blank, so that no line's descenders touch it.
TEST(WindowHostCard, ABlankRowSetsThePromptApart) {
  constexpr std::uint8_t kAround = 4, kCard = 1;
  auto picture = Picture(kAround);
  DrawHelpCard(picture, KeyChoice{});
  const auto at = [&](int x, int y) { return picture[y * kPictureWidth + x]; };
  const int middle = kPictureHeight / 2;
  int left = 0, right = kPictureWidth - 1;
  while (at(left, middle) == kAround)
    ++left;
  while (at(right, middle) == kAround)
    --right;
  // Inside the double border, whose cells are a column wide on each side.
  const int inLeft = left + kCellWidth, inRight = right - kCellWidth;
  const auto written = [&](int y) {
    for (int x = inLeft; x <= inRight; ++x)
      if (at(x, y) != kCard) return true;
    return false;
  };
  int bottom = kPictureHeight - 1;
  while (at(inLeft, bottom) == kAround)
    --bottom;
  // Up from the bottom border's row to the prompt's lowest pixel row.
  int lowest = bottom - kCellHeight;
  while (lowest > middle && !written(lowest))
    --lowest;
  ASSERT_GT(lowest, middle) << "no prompt below the middle";
  const int promptRow = lowest / kCellHeight;
  for (int y = (promptRow - 1) * kCellHeight; y < promptRow * kCellHeight; ++y)
    ASSERT_FALSE(written(y)) << "pixel row " << y << ", above the prompt's text row " << promptRow;
}

// However many keys are chosen, the card's lines fit the picture's 80 columns.
TEST(WindowHostCard, ALongChoiceOfKeysIsCutToFitTheCard) {
  std::vector<RefusedKeyLine> refused;
  const KeyChoice keys = ChooseKeys(
      {{GameKey::Enter, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6"}},
      refused);
  // None of the 33 keys may be refused; otherwise the lines could be short because keys were
  // dropped, not because the card cut them. Joined with ", " they would take 97 characters.
  ASSERT_TRUE(refused.empty());
  for (const std::string& line : HelpCardLines(keys))
    EXPECT_LE(line.size(), 72u) << line;
  auto picture = Picture(4);
  DrawHelpCard(picture, keys);
  // Rows lie end to end in the buffer, so drawing past the right edge would spill into the first
  // pixels of the next row, which this column would show too.
  for (int y = 0; y < kPictureHeight; ++y)
    ASSERT_EQ(picture[y * kPictureWidth], 4) << "the card's left of the picture's edge, row " << y;
}

class WindowScreenshotName : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Ids get reused, so
    // anything left under that name is removed first.
    dir_ = (fs::temp_directory_path() / ("zizuvu-shots-" + std::to_string(getpid()))).string();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(WindowScreenshotName, ShotsInOneSecondGetNumberedNamesAndNeverReplaceOne) {
  const std::time_t when = 1'800'000'000;
  std::string error;
  const std::string first = ClaimScreenshotName(dir_, when, error);
  ASSERT_FALSE(first.empty()) << error;
  std::ofstream(first) << "first shot";
  const std::string second = ClaimScreenshotName(dir_, when, error);
  // Nothing was written to the second name, yet the third differs from it: claiming a name is
  // enough to take it.
  const std::string third = ClaimScreenshotName(dir_, when, error);
  // Drops the four characters of ".png", so that the number can be put before the extension.
  const std::string stem = first.substr(0, first.size() - 4);
  EXPECT_EQ(fs::path(first).filename().string().rfind("zizuvu-20", 0), 0u) << first;
  EXPECT_EQ(second, stem + "-2.png");
  EXPECT_EQ(third, stem + "-3.png");
  std::ifstream in(first);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first shot");
}

// F12's shots go where the program was started, also when the run moved
// away from there: with --dir, or into a desktop session's data directory.
TEST(WindowScreenshotDirectory, IsTheDirectoryTheProgramStartedIn) {
  EXPECT_EQ(ScreenshotDirectory("/home/p/games", "/home/p/games"), "") << "names stay relative";
  EXPECT_EQ(ScreenshotDirectory("/home/p/games", "/home/p/games/run"), "/home/p/games");
  EXPECT_EQ(ScreenshotDirectory("/home/p", "/home/p/.local/share/zizuvu"), "/home/p");
  EXPECT_EQ(ScreenshotDirectory("", "/home/p/games"), "") << "unknown: the working directory";
}

TEST_F(WindowScreenshotName, AMissingDirectoryGivesTheCause) {
  std::string error;
  // The directory isn't created on demand; the result is an empty name, with the system's message
  // as the cause.
  EXPECT_EQ(ClaimScreenshotName(dir_ + "/missing", 0, error), "");
  EXPECT_EQ(error, "No such file or directory");
}

// Where the first place takes no file (a menu started the program in /),
// the shot goes to the next: the pictures directory, then the data directory.
TEST_F(WindowScreenshotName, GoesToTheFirstDirectoryThatTakesIt) {
  fs::create_directories(dir_ + "/pictures");
  std::string error;
  // The last directory, dir_, exists and could take the file as well, so landing in pictures shows
  // that the order of the list decides.
  const std::string path =
      ClaimScreenshotName({dir_ + "/missing", dir_ + "/pictures", dir_}, 1'800'000'000, error);
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir_ + "/pictures")) << error;
  EXPECT_TRUE(fs::exists(path));
  // When no directory takes the file, the name is empty and error holds a cause, as with a single
  // directory.
  EXPECT_EQ(ClaimScreenshotName({dir_ + "/missing", dir_ + "/gone"}, 0, error), "");
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace zizuvu

#endif  // ZIZUVU_HAS_WINDOW
