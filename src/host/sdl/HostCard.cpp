#include "host/sdl/HostCard.h"

#include <algorithm>
#include <array>

#include "host/media/ScreenRender.h"
#include "platform/Font8x8.h"

namespace zizuvu {

namespace {

constexpr std::uint8_t kBlack = 0, kBlue = 1, kLightGrey = 7, kYellow = 14, kWhite = 15;

// Code page 437's double-line box pieces.
constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                       kAcross = 0xCD, kDown = 0xBA;

// The card's lines after the game's keys, which come from the player's choice;
// the window's keys two to a line, so that the card leaves the picture's edges.
constexpr std::string_view kHeading = "ZIZUVU keys";
constexpr std::array<std::string_view, 12> kOtherLines = {
    "  S             at the intro: the faster ball",
    "  Ctrl+Break    end the program",
    "",
    "The window",
    "  F1            these keys        Ctrl+Q        quit",
    "  Alt+Enter     full screen       F12           screenshot",
    "  Ctrl+F8       sound off and on  Alt+C         CRT look",
    "  Alt+M         mouse paddle",
    "",
    "Gamepad: D-pad or stick move, A Enter, B Esc",
    "",
    "Press any key to go on",
};

constexpr std::size_t kKeyColumn = 14;   // where a key's meaning begins after its names
constexpr std::size_t kWidestLine = 72;  // what fits the 80 text columns with the border

// A game key's line: its keys, then what it does.
std::string GameKeyLine(const std::string& names, std::string_view meaning) {
  // Short names are padded so that meanings line up at column 16 of the line; names too long for
  // that still get one space after them.
  std::string line = "  " + names;
  line.resize(std::max(line.size() + 1, kKeyColumn + 2), ' ');
  line += meaning;
  // Cutting at 69 and adding three dots gives exactly 72 characters, however many keys the player
  // has put on one action.
  if (line.size() > kWidestLine) line.replace(kWidestLine - 3, std::string::npos, "...");
  return line;
}

// One character cell at text column `column`, row `row`.
void PutCell(std::span<std::uint8_t> picture, int column, int row, std::uint8_t character,
             std::uint8_t foreground, std::uint8_t background) {
  // The font has 8 rows and the cell 14, so a table picks the glyph row for each cell row. Bit
  // 0x80 is the leftmost pixel.
  const Glyph& glyph = kFont8x8[character];
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t bits = glyph[kGlyphRowOfCellRow[y]];
    std::uint8_t* out = &picture[static_cast<std::size_t>(row * kCellHeight + y) * kPictureWidth +
                                 column * kCellWidth];
    for (int x = 0; x < kCellWidth; ++x)
      out[x] = (bits & (0x80 >> x)) ? foreground : background;
  }
}

// Each byte takes one cell, so the text must be in code page 437, not UTF-8. The cast keeps bytes
// above 127 from becoming negative glyph indices.
void PutText(std::span<std::uint8_t> picture, int column, int row, std::string_view text,
             std::uint8_t foreground, std::uint8_t background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutCell(picture, column + static_cast<int>(i), row, static_cast<std::uint8_t>(text[i]),
            foreground, background);
  }
}

}  // namespace

// DrawHelpCard relies on the order: the first line is the heading and the last one the prompt, and
// it centres both.
std::vector<std::string> HelpCardLines(const KeyChoice& keys) {
  std::vector<std::string> lines = {
      std::string(kHeading),
      "",
      "The game",
      GameKeyLine(keys.Names(GameKey::Left), "move the paddle left"),
      GameKeyLine(keys.Names(GameKey::Right), "move the paddle right"),
      GameKeyLine(keys.Names(GameKey::Pause), "pause; any key goes on"),
      GameKeyLine(keys.Names(GameKey::Enter), "end a name in the high scores"),
  };
  lines.insert(lines.end(), kOtherLines.begin(), kOtherLines.end());
  return lines;
}

void DrawHelpCard(std::span<std::uint8_t> picture, const KeyChoice& keys) {
  const std::vector<std::string> lines = HelpCardLines(keys);
  constexpr int kColumns = kPictureWidth / kCellWidth;
  constexpr int kRows = kPictureHeight / kCellHeight;
  std::size_t widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, line.size());
  // The longest line has at most 72 characters, so the box is at most 76 columns wide and starts
  // at column 2 or further in.
  const int width = static_cast<int>(widest) + 4;  // border and a space each side
  const int height = static_cast<int>(lines.size()) + 4;
  const int left = (kColumns - width) / 2;
  const int top = (kRows - height) / 2;
  const int right = left + width - 1;
  const int bottom = top + height - 1;
  // The whole box is painted, blanks included, so none of the game's picture shows through between
  // the words.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const bool edgeRow = row == top || row == bottom;
      const bool edgeColumn = column == left || column == right;
      std::uint8_t character = ' ';
      if (edgeRow && edgeColumn) {
        character = row == top ? (column == left ? kTopLeft : kTopRight)
                               : (column == left ? kBottomLeft : kBottomRight);
      } else if (edgeRow) {
        character = kAcross;
      } else if (edgeColumn) {
        character = kDown;
      }
      PutCell(picture, column, row, character, kWhite, kBlue);
    }
  }
  const int last = static_cast<int>(lines.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    const std::string_view line = lines[i];
    const bool centred = i == 0 || i == last;
    const int column = centred ? (kColumns - static_cast<int>(line.size())) / 2 : left + 2;
    // Key lines begin with a space and stay white; section titles do not and turn yellow. The last
    // line also starts with a letter, so it is ruled out by its index.
    const bool heading = i == 0 || (!line.empty() && line[0] != ' ' && i != last);
    PutText(picture, column, top + 2 + i, line, heading ? kYellow : kWhite, kBlue);
  }
}

int HostLineRow(HostLinePlace place) {
  return place == HostLinePlace::Top ? 0 : kPictureHeight / kCellHeight - 1;
}

void DrawHostLine(std::span<std::uint8_t> picture, std::string_view text, HostLinePlace place) {
  constexpr int kColumns = kPictureWidth / kCellWidth;
  const int row = HostLineRow(place);
  for (int column = 0; column < kColumns; ++column)
    PutCell(picture, column, row, ' ', kBlack, kLightGrey);
  const int length = std::min(static_cast<int>(text.size()), kColumns);
  PutText(picture, (kColumns - length) / 2, row, text.substr(0, length), kBlack, kLightGrey);
}

}  // namespace zizuvu
