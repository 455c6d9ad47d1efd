#pragma once

#include <cstddef>
#include <string>

#include "host/shared/KeyScript.h"

namespace zizuvu {

// The most a key script may hold: hours of a player's keys.
inline constexpr std::size_t kMostKeyScriptBytes = 16 * 1024 * 1024;

// Reads and parses the key script of --keys ("-" for standard input). On
// failure, false with a one-line `error` naming the file and, for a bad
// line, its number: "keys.txt line 3: unknown key 'Foo'".
bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error);

}  // namespace zizuvu
