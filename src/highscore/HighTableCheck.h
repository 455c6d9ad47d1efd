#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zizuvu {

// Whether `bytes` are a high-score table this game could have written: 250
// bytes of ten records, each name at most 20 characters long and each score
// one the game can make (its score counter is 16 bits). Returns "" for a
// table that passes, else the first reason why not, as a sentence's end:
// "record 3's name is 65 characters long; a name has at most 20". Hosts
// check a table that comes from outside (loaded by the player, sent to a
// server) before they let the game read it; the game itself reads any file.
std::string HighTableFault(std::span<const std::uint8_t> bytes);

}  // namespace zizuvu
