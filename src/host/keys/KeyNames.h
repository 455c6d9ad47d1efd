#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/Keyboard.h"

namespace zizuvu {

// A key by its name in a key script: a single printable character, a named
// key such as Enter, Left or F1 (any case), Ctrl+A..Ctrl+Z, or a character
// code such as <141>.
bool ParseKeyName(std::string_view name, Key& key);

// The keys with a name of their own (Enter, Left, F1 ...), each by the name
// KeyName gives it.
struct NamedKey {
  std::string_view name;
  Key key;
};
std::span<const NamedKey> NamedKeys();

// The name a recording gives a key: the named key, a letter or digit,
// Ctrl+letter, or <N> for any other character. Empty for an extended key
// without a name.
std::string KeyName(Key key);

}  // namespace zizuvu
