#include "host/keys/KeyChoice.h"

#include <algorithm>

#include "base/Quoted.h"
#include "host/keys/KeyNames.h"

namespace zizuvu {

namespace {

constexpr std::array<std::string_view, kEveryGameKey.size()> kSettings = {"key-left", "key-right",
                                                                          "key-pause", "key-enter"};
constexpr std::array<Key, kEveryGameKey.size()> kCodes = {Key::Extended(75), Key::Extended(77),
                                                          Key::Char(27), Key::Char(13)};

// The keys the window and the page keep for themselves, in lower case.
constexpr std::array<std::string_view, 12> kHostKeyNames = {
    "f1",    "f11",   "f12",   "ctrl+q",     "ctrl+f8",    "alt+enter",
    "alt+m", "alt+c", "pause", "ctrl+pause", "ctrl+break", "break"};
// Those of them a key name can also give.
constexpr std::array<Key, 2> kHostKeys = {Key::Extended(59), Key::Char(17)};

std::size_t IndexOf(GameKey gameKey) {
  return static_cast<std::size_t>(gameKey);
}

// A letter stands for its key, whichever case it types.
Key WithoutCase(Key key) {
  if (key.character >= 'a' && key.character <= 'z') key.character -= 'a' - 'A';
  return key;
}

std::string Lowered(std::string_view name) {
  std::string lowered(name);
  for (char& ch : lowered) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return lowered;
}

bool Holds(const std::vector<Key>& keys, Key key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string DisplayName(Key key) {
  if (key.character > ' ' && key.character < 127) return std::string(1, char(key.character));
  return KeyName(key);
}

constexpr std::string_view kSeparators = ", \t";

}  // namespace

std::string_view GameKeySetting(GameKey gameKey) {
  return kSettings[IndexOf(gameKey)];
}

std::optional<GameKey> GameKeyOfSetting(std::string_view setting) {
  for (const GameKey gameKey : kEveryGameKey) {
    if (GameKeySetting(gameKey) == setting) return gameKey;
  }
  return std::nullopt;
}

Key GameKeyCode(GameKey gameKey) {
  return kCodes[IndexOf(gameKey)];
}

std::string ParseKeyList(std::string_view names, std::vector<Key>& keys) {
  keys.clear();
  while (!names.empty()) {
    const auto start = names.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) break;
    names.remove_prefix(start);
    const std::string_view name = names.substr(0, names.find_first_of(kSeparators));
    names.remove_prefix(name.size());
    Key key;
    const bool hostKey =
        std::find(kHostKeyNames.begin(), kHostKeyNames.end(), Lowered(name)) != kHostKeyNames.end();
    if (hostKey || (ParseKeyName(name, key) && Holds({kHostKeys.begin(), kHostKeys.end()}, key))) {
      return Quoted(name) + " is a key of the host's own";
    }
    if (!ParseKeyName(name, key)) return "unknown key name " + Quoted(name);
    if (!Holds(keys, WithoutCase(key))) keys.push_back(WithoutCase(key));
  }
  return keys.empty() ? "no key named" : "";
}

KeyChoice::KeyChoice() {
  for (const GameKey gameKey : kEveryGameKey)
    keys_[IndexOf(gameKey)] = {GameKeyCode(gameKey)};
}

KeyChoice KeyChoice::FromLines(const std::vector<KeyLine>& lines,
                               std::vector<RefusedKeyLine>& refused) {
  refused.clear();
  // The line that counts for each game key, if any.
  std::array<std::optional<std::size_t>, kEveryGameKey.size()> counting;
  for (std::size_t i = 0; i < lines.size(); ++i)
    counting[IndexOf(lines[i].gameKey)] = i;
  // The game keys without a line keep their own keys from the start.
  std::array<std::optional<std::vector<Key>>, kEveryGameKey.size()> taken;
  for (const GameKey gameKey : kEveryGameKey) {
    if (!counting[IndexOf(gameKey)]) taken[IndexOf(gameKey)] = {GameKeyCode(gameKey)};
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const KeyLine& line = lines[i];
    if (counting[IndexOf(line.gameKey)] != i) continue;
    std::string why;
    for (const Key key : line.keys) {
      for (const GameKey other : kEveryGameKey) {
        const auto& keys = taken[IndexOf(other)];
        if (why.empty() && other != line.gameKey && keys && Holds(*keys, WithoutCase(key))) {
          why = Quoted(DisplayName(key)) + " is taken by " + std::string(GameKeySetting(other));
        }
      }
    }
    if (why.empty()) {
      taken[IndexOf(line.gameKey)] = line.keys;
    } else {
      refused.push_back({i, why});
    }
  }
  KeyChoice choice;
  for (const GameKey gameKey : kEveryGameKey) {
    auto& keys = choice.keys_[IndexOf(gameKey)];
    if (taken[IndexOf(gameKey)]) {
      keys = *taken[IndexOf(gameKey)];
      continue;
    }
    // A refused line's game key keeps its own key, unless another took it.
    const bool takenElsewhere = std::any_of(taken.begin(), taken.end(), [&](const auto& other) {
      return other && Holds(*other, GameKeyCode(gameKey));
    });
    if (takenElsewhere) keys.clear();
  }
  return choice;
}

std::optional<Key> KeyChoice::Typed(Key typed) const {
  const Key key = WithoutCase(typed);
  for (const GameKey gameKey : kEveryGameKey) {
    if (Holds(keys_[IndexOf(gameKey)], key)) return GameKeyCode(gameKey);
  }
  if (Holds({kCodes.begin(), kCodes.end()}, typed)) return std::nullopt;
  return typed;
}

std::string KeyChoice::Names(GameKey gameKey) const {
  std::string names;
  for (const Key key : keys_[IndexOf(gameKey)]) {
    if (!names.empty()) names += ", ";
    names += DisplayName(key);
  }
  return names;
}

KeyChoice ChooseKeys(const std::vector<KeyNamesLine>& lines, std::vector<RefusedKeyLine>& refused) {
  std::vector<KeyLine> parsed;
  std::vector<std::size_t> from;  // the index in `lines` of each parsed line
  std::vector<RefusedKeyLine> badNames;
  // As with every setting, the last line for a game key counts, good or bad.
  std::array<std::size_t, kEveryGameKey.size()> last{};
  for (std::size_t i = 0; i < lines.size(); ++i)
    last[IndexOf(lines[i].gameKey)] = i;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (last[IndexOf(lines[i].gameKey)] != i) continue;
    KeyLine line{lines[i].gameKey, {}};
    if (std::string why = ParseKeyList(lines[i].names, line.keys); !why.empty()) {
      badNames.push_back({i, std::move(why)});
      continue;
    }
    parsed.push_back(std::move(line));
    from.push_back(i);
  }
  const KeyChoice choice = KeyChoice::FromLines(parsed, refused);
  for (RefusedKeyLine& line : refused)
    line.index = from[line.index];
  refused.insert(refused.end(), badNames.begin(), badNames.end());
  std::sort(refused.begin(), refused.end(),
            [](const RefusedKeyLine& a, const RefusedKeyLine& b) { return a.index < b.index; });
  return choice;
}

}  // namespace zizuvu
