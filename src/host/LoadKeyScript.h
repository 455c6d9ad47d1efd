#pragma once

#include <string>

#include "host/KeyScript.h"

namespace zizuvu {

// Reads and parses the key script of --keys ("-" for standard input). On
// failure, false with a one-line `error` naming the file and, for a bad
// line, its number: "keys.txt line 3: unknown key 'Foo'".
bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error);

}  // namespace zizuvu
