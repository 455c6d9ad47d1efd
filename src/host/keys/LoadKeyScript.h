#pragma once

#include <cstddef>
#include <string>

#include "host/keys/KeyScript.h"

namespace zizuvu {

// The most a key script or a recording may hold. The longest game, 17 levels
// each as slow as the slowest level of the demo (143 s), lasts 41 minutes. A
// player's keys come at most about 60 times a second (a held key repeats 30
// times a second, and other keys go between), each about 25 bytes in a
// recording: its time and the key. Two hours of that is 11 MB.
inline constexpr std::size_t kMostKeyScriptBytes = 16 * 1024 * 1024;

// Reads and parses the key script of --keys ("-" for standard input). On
// failure, false with a one-line `error` naming the file and, for a bad
// line, its number: "keys.txt line 3: unknown key 'Foo'".
bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error);

}  // namespace zizuvu
