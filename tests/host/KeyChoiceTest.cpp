#include "host/keys/KeyChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zizuvu {
namespace {

constexpr Key kLeft = Key::Extended(75), kRight = Key::Extended(77), kEsc = Key::Char(27),
              kEnter = Key::Char(13);

// For lists that must parse: an empty return from ParseKeyList means success. The check doesn't
// stop the test, so a bad list shows up with its names and the comparison that follows still runs.
std::vector<Key> Keys(std::string_view names) {
  std::vector<Key> keys;
  const std::string why = ParseKeyList(names, keys);
  EXPECT_EQ(why, "") << names;
  return keys;
}

TEST(KeyChoiceList, ReadsNamesSeparatedByCommasOrSpacesLettersWhateverTheirCase) {
  EXPECT_EQ(Keys("Left, A"), (std::vector<Key>{kLeft, Key::Char('A')}));
  // Runs of spaces, tabs and commas count as one separator, so the doubled comma adds no empty
  // name. Letters come out as capitals, and F5 is 63 because the function keys count up from F1 at
  // 59.
  EXPECT_EQ(Keys("  a\tF5 space,,pgdn "), (std::vector<Key>{Key::Char('A'), Key::Extended(63),
                                                            Key::Char(' '), Key::Extended(81)}));
  EXPECT_EQ(Keys("A, a"), (std::vector<Key>{Key::Char('A')})) << "one key named twice";
  EXPECT_EQ(Keys(";"), (std::vector<Key>{Key::Char(';')}));
}

TEST(KeyChoiceList, RefusesUnknownNamesAndTheHostsOwnKeys) {
  // The reason quotes the name as the player wrote it, so 'f1' stays in lower case. A list without
  // a name is refused too, even when it holds a comma.
  const struct {
    const char* names;
    const char* why;
  } cases[] = {
      {"Left, Lft", "unknown key name 'Lft'"},
      {"F11", "'F11' is a key of the host's own"},
      {"f1", "'f1' is a key of the host's own"},
      {"F12", "'F12' is a key of the host's own"},
      {"Ctrl+Q", "'Ctrl+Q' is a key of the host's own"},
      {"<17>", "'<17>' is a key of the host's own"},  // Ctrl+Q by its code
      {"Ctrl+F8", "'Ctrl+F8' is a key of the host's own"},
      {"Alt+Enter", "'Alt+Enter' is a key of the host's own"},
      {"alt+m", "'alt+m' is a key of the host's own"},
      {"Alt+C", "'Alt+C' is a key of the host's own"},
      {"Pause", "'Pause' is a key of the host's own"},
      {"Ctrl+Break", "'Ctrl+Break' is a key of the host's own"},
      {"", "no key named"},
      {" , ", "no key named"},
  };
  for (const auto& c : cases) {
    std::vector<Key> keys;
    EXPECT_EQ(ParseKeyList(c.names, keys), c.why) << c.names;
  }
}

TEST(KeyChoiceSettings, NameTheFourGameKeys) {
  for (const GameKey gameKey : kEveryGameKey)
    EXPECT_EQ(GameKeyOfSetting(GameKeySetting(gameKey)), gameKey);
  EXPECT_EQ(GameKeySetting(GameKey::Pause), "key-pause");
  // The right prefix isn't enough: a setting that belongs to no game key gives nullopt.
  EXPECT_EQ(GameKeyOfSetting("key-up"), std::nullopt);
  EXPECT_EQ(GameKeyCode(GameKey::Left), kLeft);
  EXPECT_EQ(GameKeyCode(GameKey::Enter), kEnter);
}

TEST(KeyChoice, ByDefaultEveryKeyTypesItself) {
  const KeyChoice choice;
  // The lower-case 'a' must come through unchanged; capitals matter for matching a choice, not for
  // what an unassigned key types.
  for (const Key key : {kLeft, kRight, kEsc, kEnter, Key::Char('a'), Key::Extended(63)})
    EXPECT_EQ(choice.Typed(key), key);
  EXPECT_EQ(choice.Names(GameKey::Left), "Left");
  EXPECT_EQ(choice.Names(GameKey::Pause), "Esc");
}

// One row of the table below. The numbers in `refused` are indexes into `lines`, counted from 0.
struct ChoiceCase {
  const char* name;
  std::vector<KeyLine> lines;
  std::vector<std::size_t> refused;                       // the lines refused
  std::vector<std::pair<Key, std::optional<Key>>> typed;  // a key typed, what the game gets
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyChoiceOf : public testing::TestWithParam<ChoiceCase> {};

TEST_P(KeyChoiceOf, GivesTheGameItsKeysFromThePlayersKeys) {
  std::vector<RefusedKeyLine> refused;
  const KeyChoice choice = KeyChoice::FromLines(GetParam().lines, refused);
  std::vector<std::size_t> refusedLines;
  for (const RefusedKeyLine& line : refused) {
    refusedLines.push_back(line.index);
    EXPECT_NE(line.why.find("is taken by key-"), std::string::npos) << line.why;
  }
  EXPECT_EQ(refusedLines, GetParam().refused);
  for (const auto& [key, wanted] : GetParam().typed) {
    EXPECT_EQ(choice.Typed(key), wanted) << "key " << int(key.character) << "/" << int(key.scan)
                                         << " gives " << (wanted ? int(wanted->character) : -1);
  }
}

// A refused line is dropped whole: in OneKeyOnTwoGameKeys the second line loses because of A, so D
// still types itself and Right keeps its own key. A game key without a line holds its own key
// against others, yet two lines may swap theirs, as neither keeps its own. In the last case Right
// has taken the left arrow, so when Left's line is refused its own key is gone as well, and no key
// gives Left.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyChoiceOf,
    testing::Values(
        ChoiceCase{"SeveralKeysOnOneGameKey",
                   {{GameKey::Left, {kLeft, Key::Char('A')}}},
                   {},
                   {{kLeft, kLeft},
                    {Key::Char('a'), kLeft},
                    {Key::Char('A'), kLeft},
                    {Key::Char('b'), Key::Char('b')}}},
        ChoiceCase{"AGameKeysOwnKeyLeftOutTypesNothing",
                   {{GameKey::Left, {Key::Char('A')}}, {GameKey::Pause, {Key::Char('P')}}},
                   {},
                   {{kLeft, std::nullopt},
                    {kEsc, std::nullopt},
                    {Key::Char('p'), kEsc},
                    {kRight, kRight},
                    {kEnter, kEnter}}},
        ChoiceCase{"TwoGameKeysSwapped",
                   {{GameKey::Left, {kRight}}, {GameKey::Right, {kLeft}}},
                   {},
                   {{kRight, kLeft}, {kLeft, kRight}}},
        ChoiceCase{"AKeyOfAGameKeyWithoutALine",
                   {{GameKey::Left, {kLeft, kRight}}},
                   {0},
                   {{kLeft, kLeft}, {kRight, kRight}}},
        ChoiceCase{
            "OneKeyOnTwoGameKeys",
            {{GameKey::Left, {Key::Char('A')}}, {GameKey::Right, {Key::Char('D'), Key::Char('A')}}},
            {1},
            {{Key::Char('a'), kLeft}, {Key::Char('d'), Key::Char('d')}, {kRight, kRight}}},
        ChoiceCase{
            "TheLastLineForAGameKeyCounts",
            {{GameKey::Enter, {Key::Char(' ')}}, {GameKey::Enter, {Key::Char('E')}}},
            {},
            {{Key::Char('e'), kEnter}, {Key::Char(' '), Key::Char(' ')}, {kEnter, std::nullopt}}},
        ChoiceCase{"ARefusedLinesOwnKeyTakenElsewhereLeavesItNone",
                   {{GameKey::Right, {kLeft}}, {GameKey::Left, {kLeft}}},
                   {1},
                   {{kLeft, kRight}, {kRight, std::nullopt}}}),
    [](const testing::TestParamInfo<ChoiceCase>& c) { return c.param.name; });

TEST(KeyChoice, NamesTheKeysInForceAsTheSettingsNameThem) {
  std::vector<RefusedKeyLine> refused;
  const KeyChoice choice = KeyChoice::FromLines(
      {{GameKey::Left, Keys("Left, a")}, {GameKey::Enter, Keys("Space, <59>, Ctrl+E")}}, refused);
  EXPECT_EQ(choice.Names(GameKey::Left), "Left, A");
  EXPECT_EQ(choice.Names(GameKey::Enter), "Space, ;, Ctrl+E");
  EXPECT_EQ(choice.Names(GameKey::Right), "Right");
  EXPECT_NE(choice, KeyChoice{});
}

}  // namespace
}  // namespace zizuvu
