#include "host/keys/KeyScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/keys/KeyTable.h"
#include "platform/KeyCodes.h"

namespace zizuvu {
namespace {

using Kind = ScriptCommand::Kind;

std::string Cased(std::string_view name, bool upper) {
  std::string cased(name);
  for (char& ch : cased)
    ch = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(ch))
                                 : std::tolower(static_cast<unsigned char>(ch)));
  return cased;
}

bool HasNameOfItsOwn(Key key) {
  const auto named = NamedKeys();
  return std::any_of(named.begin(), named.end(),
                     [&](const NamedKey& entry) { return entry.key == key; });
}

TEST(KeyScriptKeyNames, GiveTheKeysAsTheKeyboardDeliversThem) {
  const struct {
    std::string_view name;
    Key key;
  } cases[] = {
      {"a", Key::Char('a')},     {"S", Key::Char('S')},     {"7", Key::Char('7')},
      {"\"", Key::Char('"')},    {"~", Key::Char('~')},     {"enter", Key::Char(13)},
      {"Ctrl+A", Key::Char(1)},  {"Ctrl+T", Key::Char(20)}, {"ctrl+z", Key::Char(26)},
      {"<141>", Key::Char(141)}, {"<1>", Key::Char(1)},     {"<255>", Key::Char(255)},
  };
  for (const auto& c : cases) {
    Key key{99, 99};
    EXPECT_TRUE(ParseKeyName(c.name, key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

// Each key the game acts on has one name, the one its players know it by.
TEST(KeyScriptKeyNames, EachKeyTheGameReadsHasOneName) {
  const struct {
    std::string_view name;
    Key key;
  } cases[] = {
      {"Enter", Key::Char(kEnterKey)},         {"Esc", Key::Char(kEscKey)},
      {"Backspace", Key::Char(kBackspaceKey)}, {"Ctrl+T", Key::Char(kCtrlTKey)},
      {"Left", Key::Extended(kLeftArrowScan)}, {"Right", Key::Extended(kRightArrowScan)},
  };
  for (const auto& c : cases) {
    Key key{99, 99};
    EXPECT_TRUE(ParseKeyName(c.name, key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
    EXPECT_EQ(KeyName(c.key), c.name);
    for (const NamedKey& named : NamedKeys()) {
      if (named.key == c.key) {
        EXPECT_EQ(named.name, c.name) << "a second name for " << c.name;
      }
    }
  }
}

TEST(KeyScriptKeyNames, EveryNamedKeyReadsBackInAnyCase) {
  std::set<std::string> names;
  for (const NamedKey& named : NamedKeys()) {
    for (const std::string& name :
         {std::string(named.name), Cased(named.name, false), Cased(named.name, true)}) {
      Key key{99, 99};
      EXPECT_TRUE(ParseKeyName(name, key)) << name;
      EXPECT_EQ(key, named.key) << name;
    }
    EXPECT_EQ(KeyName(named.key), named.name) << "two names for one key";
    EXPECT_TRUE(names.insert(Cased(named.name, false)).second) << named.name << " twice";
  }
}

// The keys that type no text (the keyboard's own table gives them) are the
// keys with names of their own, with the space, which no script's word can
// hold; a letter with Ctrl has a name that reads back to it too.
TEST(KeyScriptKeyNames, NameEveryKeyTheKeyboardTypesWithoutText) {
  std::set<std::pair<int, int>> typed;
  for (int usage = 0; usage < 256; ++usage) {
    for (const bool ctrl : {false, true}) {
      const std::optional<Key> key = KeyFromUsage(usage, {.ctrl = ctrl});
      if (!key) continue;
      const std::string name = KeyName(*key);
      Key back;
      ASSERT_TRUE(ParseKeyName(name, back)) << usage << " " << name;
      EXPECT_EQ(back, *key) << name;
      const bool ctrlLetter = ctrl && usage >= usage::kA && usage <= usage::kZ;
      if (!ctrlLetter) {
        EXPECT_TRUE(HasNameOfItsOwn(*key)) << usage << " " << name;
      }
      typed.insert({key->character, key->scan});
    }
  }
  const Key space = Key::Char(*Cp437FromCodePoint(U' '));
  EXPECT_TRUE(HasNameOfItsOwn(space));
  typed.insert({space.character, space.scan});
  for (const NamedKey& named : NamedKeys()) {
    EXPECT_TRUE(typed.contains({named.key.character, named.key.scan}))
        << named.name << " is no key the keyboard types";
  }
  for (int n = 1; n <= 10; ++n) {
    const std::string name = std::string(1, 'F').append(std::to_string(n));
    Key key;
    ASSERT_TRUE(ParseKeyName(name, key)) << name;
    EXPECT_EQ(key, KeyFromUsage(usage::kF1 + n - 1, {})) << name;
  }
}

// The keys the game does not read are named by their labels too, so that a
// script or a key setting gets the key it names.
TEST(KeyScriptKeyNames, NameTheOtherKeysByTheirLabels) {
  const struct {
    int usage;
    std::string_view label;
  } cases[] = {
      {usage::kTab, "Tab"},       {usage::kUp, "Up"},      {usage::kDown, "Down"},
      {usage::kHome, "Home"},     {usage::kEnd, "End"},    {usage::kPageUp, "PgUp"},
      {usage::kPageDown, "PgDn"}, {usage::kInsert, "Ins"}, {usage::kDelete, "Del"},
  };
  for (const auto& c : cases) {
    const std::optional<Key> key = KeyFromUsage(c.usage, {});
    ASSERT_TRUE(key) << c.label;
    EXPECT_EQ(KeyName(*key), c.label);
  }
  EXPECT_EQ(KeyName(Key::Char(*Cp437FromCodePoint(U' '))), "Space");
}

// Covers each character code but 0, which has no name, and the extended keys that do have one. A
// name that read back as another key would make a replay differ from the game that was recorded.
TEST(KeyScriptKeyNames, EveryKeyARecordingNamesReadsBackAsTheSameKey) {
  std::vector<Key> keys;
  for (int character = 1; character <= 255; ++character)
    keys.push_back(Key::Char(static_cast<std::uint8_t>(character)));
  for (const int scan :
       {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) {
    keys.push_back(Key::Extended(static_cast<std::uint8_t>(scan)));
  }
  for (const Key key : keys) {
    const std::string name = KeyName(key);
    Key back;
    ASSERT_TRUE(ParseKeyName(name, back)) << name;
    EXPECT_EQ(back, key) << name;
  }
  // The double quote is written by number, although ParseKeyName also takes it as it stands.
  EXPECT_EQ(KeyName(Key::Char('"')), "<34>");
  EXPECT_EQ(KeyName(Key::Char('q')), "q");
  EXPECT_EQ(KeyName(Key::Char(20)), "Ctrl+T");
  EXPECT_EQ(KeyName(Key::Extended(77)), "Right");
}

TEST(KeyScriptKeyNames, RefuseWhatIsNoKey) {
  // The edges are here: F0 and F11 lie on either side of F1 to F10, <0> and <256> on either side
  // of 1 to 255. A space or a raw byte such as 0x80 is no name by itself; the first is written
  // Space, the second <128>.
  for (const std::string_view name : {"", "ab", "F11", "F0", "Ctrl+1", "Ctrl+", "<0>", "<256>",
                                      "<>", "<x>", "<-1>", "Lefty", "\x80", " "}) {
    Key key;
    EXPECT_FALSE(ParseKeyName(name, key)) << name;
  }
}

// Copies the keys into a vector, since a span has no comparison of its own. The test's helper
// takes the script as well, because a command alone doesn't give its keys.
std::vector<Key> KeysOf(const KeyScript& script, const ScriptCommand& command) {
  const std::span<const Key> keys = script.KeysOf(command);
  return {keys.begin(), keys.end()};
}

KeyScript Parse(std::string_view text) {
  KeyScript script;
  ScriptError error;
  EXPECT_TRUE(ParseKeyScript(text, script, error)) << error.line << ": " << error.message;
  return script;
}

TEST(KeyScriptParse, ReadsEveryCommandWithItsLineNumber) {
  const KeyScript script = Parse(
      "# a game\n"
      "\n"
      "wait intro\n"
      "key s Space   # the speed key, then leave the title\n"
      "wait frame 30\n"
      "text \"Ann \\\"A\\\" # \\\\\"\n"
      "sleep 250\n"
      "at 5000000\n"
      "shot end.png\n"
      "state \"my state.json\"\n"
      "break\n"
      "\tquit\r\n");
  ASSERT_EQ(script.commands.size(), 10u);
  const auto& c = script.commands;
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].moment, Moment::Intro);
  // A wait without a count means the first such moment.
  EXPECT_EQ(c[0].number, 1u);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, Kind::Type);
  EXPECT_EQ(KeysOf(script, c[1]), (std::vector<Key>{Key::Char('s'), Key::Char(' ')}));
  EXPECT_EQ(c[1].line, 4);
  EXPECT_EQ(c[2].moment, Moment::Frame);
  EXPECT_EQ(c[2].number, 30u);
  EXPECT_EQ(c[3].kind, Kind::Type);
  // Inside quotes a # is text, not the start of a comment, and a backslash stands before a quote
  // or another backslash.
  std::string typed;
  for (const Key key : script.KeysOf(c[3]))
    typed += static_cast<char>(key.character);
  EXPECT_EQ(typed, "Ann \"A\" # \\");
  EXPECT_EQ(c[4].kind, Kind::Sleep);
  EXPECT_EQ(c[4].number, 250u);
  EXPECT_EQ(c[5].kind, Kind::At);
  EXPECT_EQ(c[5].number, 5000000u);
  EXPECT_EQ(c[6].kind, Kind::Shot);
  EXPECT_EQ(script.FileOf(c[6]), "end.png");
  EXPECT_EQ(c[7].kind, Kind::State);
  EXPECT_EQ(script.FileOf(c[7]), "my state.json");
  EXPECT_EQ(c[8].kind, Kind::Break);
  EXPECT_EQ(c[9].kind, Kind::Quit);
  EXPECT_EQ(c[9].line, 12);
}

TEST(KeyScriptParse, KnowsEveryMoment) {
  // Relies on the moments being numbered from 0 without gaps, so a new one is covered as soon as
  // kMomentCount includes it.
  for (int m = 0; m < kMomentCount; ++m) {
    const auto moment = static_cast<Moment>(m);
    const KeyScript script = Parse("wait " + std::string(MomentName(moment)) + " 2");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].moment, moment);
    EXPECT_EQ(script.commands[0].number, 2u);
  }
}

TEST(KeyScriptParse, NamesTheBadLineAndWhatIsWrong) {
  // Words quoted in a message are cut after 40 characters and marked with dots, so a huge line
  // can't make a huge message; the moment of 41 letters sits just past that bound. Unprintable
  // bytes are shown as escapes. 18446744073709551616 is 2 to the 64th, one more than 64 bits hold,
  // and must be refused rather than wrap round to 0.
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {"jump", 1, "unknown command 'jump'"},
      {"wait intro\n\nkey Spacebar", 3, "unknown key 'Spacebar'"},
      {"key", 1, "usage: key NAME..."},
      {"key \"a\"", 1, "unknown key '\"a\"'"},
      {"key Left \"Right\"", 1, "unknown key '\"Right\"'"},
      {"key \x01\xFF", 1, "unknown key '\\x01\\xFF'"},
      {"key " + std::string(10'000'000, 'x'), 1, "unknown key '" + std::string(40, 'x') + "'..."},
      {std::string(10'000'000, 'z'), 1, "unknown command '" + std::string(40, 'z') + "'..."},
      {"wait " + std::string(41, 'w'), 1, "unknown moment '" + std::string(40, 'w') + "'..."},
      {"wait", 1, "usage: wait MOMENT [N]"},
      {"wait dinner", 1, "unknown moment 'dinner'"},
      {"wait frame 0", 1, "bad count '0' (a whole number from 1)"},
      {"wait frame -3", 1, "bad count '-3' (a whole number from 1)"},
      {"wait frame 2 3", 1, "usage: wait MOMENT [N]"},
      {"# fine\nsleep", 2, "usage: sleep MS"},
      {"sleep 1.5", 1, "bad milliseconds '1.5'"},
      {"sleep 18446744073709551616", 1, "bad milliseconds '18446744073709551616'"},
      {"wait frame 99999999999999999999", 1,
       "bad count '99999999999999999999' (a whole number from 1)"},
      {"at soon", 1, "bad microseconds 'soon'"},
      {"text abc", 1, "text needs a string in double quotes"},
      {"text \"abc", 1, "string has no closing quote"},
      {"text \"a\\nb\"", 1, "unknown escape in string (use \\\" or \\\\)"},
      {"text \"ab\"c", 1, "text after closing quote"},
      {"text \"a\" \"b\"", 1, "usage: text \"STRING\""},
      {"shot", 1, "usage: shot FILE"},
      {"state a b", 1, "usage: state FILE"},
      {"shot \"\"", 1, "empty file name"},
      {"quit now", 1, "usage: quit"},
      {"break 2", 1, "usage: break"},
      {"\"wait\" intro", 1, "a line must start with a command"},
  };
  for (const auto& c : cases) {
    KeyScript script;
    ScriptError error;
    EXPECT_FALSE(ParseKeyScript(c.text, script, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
  }
}

TEST(KeyScriptParse, KeyNamesAreTakenAsWrittenQuotesIncluded) {
  // After `key` a quote is a key like any other and needs no partner, and words are split at
  // spaces alone. The # still begins a comment, so the second line gives three keys.
  const KeyScript script = Parse("key \"\nkey ' \" Left # a \"comment\"\n");
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(KeysOf(script, script.commands[0]), (std::vector<Key>{Key::Char('"')}));
  EXPECT_EQ(KeysOf(script, script.commands[1]),
            (std::vector<Key>{Key::Char('\''), Key::Char('"'), Key::Extended(75)}));
}

// A recording may hold millions of key lines: each takes a few times its own
// bytes, and lines without a command take no room at all.
TEST(KeyScriptParse, ALongScriptTakesAFewTimesItsBytes) {
  for (const std::string_view line : {"key a\n", "text \"x\"\n", "at 1\n"}) {
    std::string text;
    for (int i = 0; i < 100'000; ++i)
      text.append(line).append("# a comment\n\n");
    const KeyScript script = Parse(text);
    ASSERT_EQ(script.commands.size(), 100'000u);
    // Capacity is measured instead of size, so the spare room left by growing vectors counts too.
    // For "key a\n", 6 bytes long, the bound is 48 bytes a line; the comment and blank line added
    // to each aren't allowed for in it.
    const std::size_t bytes =
        script.commands.capacity() * sizeof(ScriptCommand) + script.keys.capacity() * sizeof(Key);
    EXPECT_LE(bytes, 8 * line.size() * 100'000) << line;
  }
}

TEST(KeyScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  EXPECT_TRUE(Parse("").commands.empty());
  // Spaces before a # or alone on a line don't make a command.
  EXPECT_TRUE(Parse("\n  \n# nothing\n   # still nothing\n").commands.empty());
}

}  // namespace
}  // namespace zizuvu
