#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Keyboard.h"

namespace zizuvu {

// The four keys the game plays with, which a player may put on keys of
// their choice: Left, Right, Esc (the pause) and Enter.
enum class GameKey { Left, Right, Pause, Enter };
inline constexpr std::array<GameKey, 4> kEveryGameKey = {GameKey::Left, GameKey::Right,
                                                         GameKey::Pause, GameKey::Enter};

// "key-left", "key-right", "key-pause", "key-enter": the settings' names.
std::string_view GameKeySetting(GameKey gameKey);
std::optional<GameKey> GameKeyOfSetting(std::string_view setting);

// The key the game reads for `gameKey`.
Key GameKeyCode(GameKey gameKey);

// The keys a setting names, by the names key scripts use, separated by
// commas or spaces ("Left, A"); a letter names its key whatever its case.
// Empty when every name is good, else why the list is refused: an unknown
// name or one of the hosts' own keys (F1, F12, Ctrl+Q, Alt+Enter, ...).
std::string ParseKeyList(std::string_view names, std::vector<Key>& keys);

// One setting's keys for one game key.
struct KeyLine {
  GameKey gameKey;
  std::vector<Key> keys;
};

// A line of ChooseKeys refused, and why.
struct RefusedKeyLine {
  std::size_t index;
  std::string why;
};

// Which keys type which game key. A key chosen for a game key types that
// game key everywhere, the name entry of the high scores too; a game key's
// own key that no choice names any longer types nothing; every other key
// types what it always did.
class KeyChoice {
 public:
  // Each game key on its own key.
  KeyChoice();

  // `lines` chosen in order, the last one for a game key counting. A line
  // naming a key that another game key is already typed by is refused, and
  // its game key keeps its own key.
  static KeyChoice FromLines(const std::vector<KeyLine>& lines,
                             std::vector<RefusedKeyLine>& refused);

  // What the game gets when the player types `typed`; none: nothing.
  std::optional<Key> Typed(Key typed) const;

  // The keys in force for `gameKey` by their names: "Left, A".
  std::string Names(GameKey gameKey) const;

  friend bool operator==(const KeyChoice&, const KeyChoice&) = default;

 private:
  std::array<std::vector<Key>, kEveryGameKey.size()> keys_;
};

// One setting's key names for one game key, as a file or a page gives them.
struct KeyNamesLine {
  GameKey gameKey;
  std::string_view names;
};

// The choice `lines` make, each read by ParseKeyList and then chosen as
// KeyChoice::FromLines does; every line refused, for its names or for a clash, is
// in `refused`, its game key left as if the line were not there.
KeyChoice ChooseKeys(const std::vector<KeyNamesLine>& lines, std::vector<RefusedKeyLine>& refused);

}  // namespace zizuvu
